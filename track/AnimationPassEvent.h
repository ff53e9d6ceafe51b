#pragma once
#include <string>
#include <string_view>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

/// Animation-event relay: a clip event "NameToEvent" on its object passes the event's string to the
/// subscribers of `AniPassEvent`. Nothing in the game subscribes today.
class AnimationPassEvent : public vx::Component, public vx::AnimationEventReceiver {
public:
    /// Raised with the name an animation event passed.
    vx::Event<const std::string&> AniPassEvent;

    /// Passes `name` to every subscriber of `AniPassEvent`.
    void NameToEvent(const std::string& name);

    /// Clip events named "NameToEvent" call NameToEvent with their string; others are not this relay's.
    void OnAnimationEvent(std::string_view name, const vx::AnimationEventArg& arg) override;
};
