/*
 * Turns a racer's contact into playback: collisions and trigger entries both end in DoPlayAni,
 * which restarts the cue-driven movements, replays the legacy animation and starts the particle
 * effect. OnFirstFrame fills the references that path relies on, so a contact before it finds
 * nothing to play. The same setup subscribes two optional reactions to tween events, the rest
 * between cycles and the removal of the object.
 */
#include "track/TweenTrigger.h"

#include "data/StaticUtils.h"
#include "platform/anim/LegacyAnimation.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenPath.h"

namespace {

template <class T>
void Collect(const vx::SceneObject* o, std::vector<vx::Ref<T>>& into) {
    std::vector<T*> found;
    o->GetComponentsInChildren(found);
    into.assign(found.begin(), found.end());
}

}  // namespace

void TweenTrigger::OnFirstFrame() {
    vx::SceneObject* o = Object();
    Collect(o, dAnis);
    Collect(o, colliders);
    particle = o->GetComponentInChildren<vx::ParticleSystem>();
    animation = o->GetComponent<vx::LegacyAnimation>();
    tweenPath = o->GetComponentInChildren<vx::TweenPath>();
    if (loopInterval > 0.f) {
        needIntervalAni = o->GetComponent<vx::TweenAnimation>();
        // Only an endless movement rests; a finite one simply plays its cycles.
        if (needIntervalAni && needIntervalAni->loops == -1)
            needIntervalAni->OnStepComplete.Add(this, &TweenTrigger::RestAfterCycle);
    }
    if (playedDestroy) {
        // Either event is enough, so with both present the one that finishes first removes the
        // object. Later entries of dAnis have no say.
        if (!dAnis.empty()) dAnis.front()->OnComplete.Add(this, &TweenTrigger::DestroySelf);
        if (tweenPath) tweenPath->OnComplete.Add(this, &TweenTrigger::DestroySelf);
    }
}

void TweenTrigger::RestAfterCycle() {
    if (!needIntervalAni) return;
    // Pausing keeps the tween's state, so Play resumes the endless loop where it stopped; with
    // loopInterval 2 each cycle is followed by two seconds at rest.
    needIntervalAni->Pause();
    // Only `this`: small enough for the call to be stored without an allocation; the call is dropped with us.
    StaticUtils::DelayToDo(this, loopInterval, [this] {
        if (vx::TweenAnimation* t = needIntervalAni.Get()) t->Play();
    });
}

void TweenTrigger::DestroySelf() {
    vx::Engine::Get().Destroy(Object());
}

void TweenTrigger::DoPlayAni(std::string_view tag) {
    if (tag != "Player") return;
    for (const vx::Ref<vx::TweenAnimation>& a : dAnis) {
        if (!a) continue;
        // A movement that plays by itself is never restarted by a contact.
        if (!a->autoPlay) a->Restart();
        // Checked apart from autoPlay: a self-playing movement set to auto-kill still switches the
        // colliders off at the first contact.
        if (a->autoKill) DisEnableCollider();
    }
    if (vx::LegacyAnimation* l = animation.Get()) {
        l->Rewind();
        l->Play();
    }
    if (vx::TweenPath* p = tweenPath.Get()) {
        if (!p->autoPlay) p->Restart();
        if (p->autoKill) DisEnableCollider();
    }
    if (vx::ParticleSystem* p = particle.Get()) p->Play();
}

void TweenTrigger::DisEnableCollider() {
    for (const vx::Ref<vx::Collider>& c : colliders)
        if (c) c->SetEnabled(false);
}

void TweenTrigger::OnCollisionBegin(const vx::Collision& c) {
    DoPlayAni(c.tag);
}

void TweenTrigger::OnTriggerEnter(vx::Collider& other) {
    DoPlayAni(other.Object()->Tag());
}

VX_REGISTER_COMPONENT(TweenTrigger, "TweenTrigger", [](vx::FieldList<TweenTrigger>& f) {
    f.Field("playedDestroy", &TweenTrigger::playedDestroy).Field("loopInterval", &TweenTrigger::loopInterval);
});
