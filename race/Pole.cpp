/*
 * Moves a pole through being carried, vaulting and being thrown away. Init has to run first,
 * because it fills the animator, bind point and body that the other methods use. The state decides
 * whether the pole copies its racer's position, and the kinematic flag decides whether physics may
 * move it.
 */
#include "race/Pole.h"

#include "data/StaticUtils.h"
#include "platform/anim/Animator.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "race/GameStage.h"
#include "race/PoleAnimationEvent.h"
#include "race/Protagonist.h"

namespace {

/// Layer of thrown-away poles.
constexpr int DiscardLayer = 8;

}  // namespace

void Pole::Init(Protagonist* p) {
    player = p;
    animator = Object()->GetComponentInChildren<vx::Animator>();
    if (!animator) throw vx::ContentError(Object()->Path() + ": the pole has no animator");
    rig = Object()->AddComponent<vx::Rigidbody>();
    // Kinematic, so gravity does not pull at a pole that OnFrame places.
    rig->SetKinematic(true);
    animator->Play("StickRun");
    playerBindPoint = animator->GetTransform()->Find("Bone001");
    if (!playerBindPoint) throw vx::ContentError(Object()->Path() + ": the pole has no Bone001");
    animator->Object()->AddComponent<PoleAnimationEvent>()->Init(p, this);
}

void Pole::OnFrame() {
    // From the jump on the pole no longer copies the racer: in the vault the racer follows the
    // pole instead.
    if (poleState != PoleState::Run) return;
    if (Protagonist* p = player.Get()) GetTransform()->SetPosition(p->GetTransform()->Position());
}

void Pole::Jump() {
    poleState = PoleState::Jump;
    if (animator) animator->Play("StickJump");
}

void Pole::JumpAniEventEnd() {
    // If Discard runs during the delay, these lines only repeat what it has already set.
    StaticUtils::DelayToDo(this, FallDelay, [this] {
        if (auto* box = GetComponent<vx::Collider>()) box->SetEnabled(true);
        if (rig) rig->SetKinematic(false);
    });
}

void Pole::OnAnimationEvent(std::string_view name, const vx::AnimationEventArg&) {
    if (name == "JumpAniEventEnd") JumpAniEventEnd();
}

void Pole::Discard() {
    poleState = PoleState::Discard;
    if (auto* box = GetComponent<vx::Collider>()) box->SetEnabled(true);
    GetTransform()->SetEulerAngles({90.f, 0.f, 0.f});
    // Must come before the impulse, since a kinematic body does not respond to one.
    if (rig) rig->SetKinematic(false);
    GameStage* stage = GameStage::curInst.Get();
    vx::Transform* stageTrans = stage ? stage->GetTransform() : nullptr;
    // After a vault the pole hangs on the racer's bone; leaving that parent stops it moving with
    // the racer.
    if (GetTransform()->Parent() != stageTrans) GetTransform()->SetParent(stageTrans);
    if (rig) {
        rig->SetCenterOfMass({0.f, 0.f, -1.35f});
        rig->AddImpulse({0.f, 10.f, 10.f});
    }
    Object()->SetLayer(DiscardLayer);
    if (animator) animator->Play("Empty");
    vx::Engine::Get().Destroy(Object(), DiscardLifetime);
}

VX_REGISTER_COMPONENT(Pole, "Pole");
