#pragma once
#include <string_view>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "race/PoleState.h"

namespace vx {
class Animator;
class Rigidbody;
}  // namespace vx
class Protagonist;

/// A vaulting pole, added at run time to a copy of a pole model when a racer takes it at a vault bar. It
/// follows its racer while carried, bends over the bar by its "StickJump" animation with the racer on its
/// tip, and is thrown away at the next landing, double jump or failed bar.
class Pole : public vx::Component, public vx::AnimationEventReceiver {
public:
    /// The racer that carries it.
    vx::Ref<Protagonist> player;
    /// The first animation controller in the model's subtree (the root included).
    vx::Ref<vx::Animator> animator;
    /// Added to the root at set-up; kinematic until the pole is thrown away or falls off after a vault.
    vx::Ref<vx::Rigidbody> rig;
    /// Starts at Run.
    PoleState poleState = PoleState::Run;

    /// Seconds after the end of the vault animation until the pole falls under physics.
    static constexpr float FallDelay = 1.f;
    /// Seconds a thrown-away pole lies on the track before it goes.
    static constexpr float DiscardLifetime = 5.f;

    /// The bending tip the racer rides (the animator's child "Bone001").
    vx::Transform* PlayerBindPoint() const { return playerBindPoint.Get(); }
    /// Set-up right after the copy is made: rigid body, "StickRun", bind point and the event receiver.
    /// ContentError when the model has no animator or no "Bone001".
    void Init(Protagonist* player);
    /// The vault starts: the pole stops following the racer and plays "StickJump".
    void Jump();
    /// Event at the end of "StickJump": 1 s of game time later the pole falls under physics.
    void JumpAniEventEnd();
    /// Throws the pole away onto the track: up and forward, on layer 8, gone after 5 s.
    void Discard();

    /// In Run the pole moves to its racer's world position.
    void OnFrame() override;
    /// Receives "JumpAniEventEnd" when the pole's animator is on this object.
    void OnAnimationEvent(std::string_view name, const vx::AnimationEventArg& arg) override;

private:
    vx::Ref<vx::Transform> playerBindPoint;
};
