/*
 * Forwards the string of a NameToEvent animation event to the subscribers of AniPassEvent; events
 * with other names are dropped.
 */
#include "track/AnimationPassEvent.h"

#include "platform/assets/ComponentRegistry.h"

void AnimationPassEvent::NameToEvent(const std::string& name) {
    AniPassEvent.Raise(name);
}

void AnimationPassEvent::OnAnimationEvent(std::string_view name, const vx::AnimationEventArg& arg) {
    if (name == "NameToEvent") NameToEvent(arg.stringParameter);
}

VX_REGISTER_COMPONENT(AnimationPassEvent, "AnimationPassEvent");
