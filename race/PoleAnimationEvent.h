#pragma once
#include <string_view>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Pole;
class Protagonist;

/// Receives the events of a pole's vault animation on the pole's animator object.
class PoleAnimationEvent : public vx::Component, public vx::AnimationEventReceiver {
public:
    /// The racer on the pole.
    vx::Ref<Protagonist> player;
    /// The pole itself.
    vx::Ref<Pole> self;

    /// Sets both references (pole set-up).
    void Init(Protagonist* player, Pole* self);
    /// The release: the racer flies off, and carries the pole on at its "Bip001" bone.
    void EndPoleJump();

    /// "EndPoleJump"; also "JumpAniEventEnd" for a pole whose animator sits below its root.
    void OnAnimationEvent(std::string_view name, const vx::AnimationEventArg& arg) override;
};
