/*
 * Drives a cannon that fires one reusable bullet from a game-time countdown. OnCreate gathers the
 * parts and the bullet's resting pose, OnFrame runs the countdown and shrinks the bullet late in
 * its flight, and Shot puts it back and launches it. Without a bullet reference neither OnFrame
 * nor Shot does anything.
 */
#include "track/Canon.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

void Canon::OnCreate() {
    vx::SceneObject* b = Object()->Child("Bullet");
    if (!b) throw vx::ContentError(Object()->Path() + ": a cannon needs a child \"Bullet\"");
    bulletRig = b->GetComponent<vx::Rigidbody>();
    if (!bulletRig) throw vx::ContentError(b->Path() + ": the cannon's bullet needs a rigid body");
    particle = Object()->GetComponentInChildren<vx::ParticleSystem>();
    if (!particle) throw vx::ContentError(Object()->Path() + ": a cannon needs a muzzle particle effect");
    // Only a complete cannon fires: the frame step checks the bullet alone.
    bullet = b->GetTransform();
    startPos = bullet->LocalPosition();
    startScale = bullet->LocalScale();
}

void Canon::OnFrame() {
    vx::Transform* b = bullet.Get();
    if (!b) return;
    const float dt = vx::Time::DeltaTime();
    detla -= dt;
    // The countdown runs from 3 to 0, so shrinking starts at 3 - 2 = 1 s left, which is 2 s after
    // the shot.
    if (b->Object()->ActiveSelf() && detla <= intervalTime - bulletFlyTime) {
        scale -= shrinkSpeed * dt;
        if (scale <= 0.f) {
            b->Object()->SetActive(false);
            // Shot does not touch this factor, so it has to be back at 1 before the next flight
            // shrinks.
            scale = 1.f;
        } else {
            b->SetLocalScale(startScale * scale);
        }
    }
    if (detla <= 0.f) {
        Shot();
        detla = intervalTime;
    }
}

void Canon::Shot() {
    vx::Transform* b = bullet.Get();
    if (!b) return;
    b->SetLocalScale(startScale);
    b->SetLocalPosition(startPos);
    b->Object()->SetActive(true);
    if (vx::Rigidbody* r = bulletRig.Get()) r->SetVelocity(shotVec);
    if (vx::ParticleSystem* p = particle.Get()) p->Play();
}

VX_REGISTER_COMPONENT(Canon, "Canon");
