#pragma once
#include <string_view>

#include "platform/anim/AnimationEventArg.h"

namespace vx {

/// Mix-in for components that react to animation events. When playback crosses an event's time, every
/// enabled component on the animating object that derives from this class gets the event's function name
/// and argument, in component order; each handler decides by name whether the event is its own.
class AnimationEventReceiver {
public:
    /// Mix-in base: the component deriving from it is owned by its object.
    virtual ~AnimationEventReceiver() = default;
    /// Called from the animation phase of the frame (or inside Animator::Update); `name` lives as long as
    /// the clip. Exceptions are caught and logged per receiver.
    virtual void OnAnimationEvent(std::string_view name, const AnimationEventArg& arg) = 0;
};

}  // namespace vx
