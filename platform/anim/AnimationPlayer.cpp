/*
 * Lists players with the animation system while they are enabled, and hands a clip's events to the
 * receiver components on the player's own object, one guarded call at a time.
 */
#include "platform/anim/AnimationPlayer.h"

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace vx {

void AnimationPlayer::OnEnable() {
    AnimationSystem::Get().Add(this);
}

void AnimationPlayer::OnDisable() {
    AnimationSystem::Get().Remove(this);
}

void AnimationPlayer::SendEvent(const AnimationClip::Event& e, const AnimationClip& clip) {
    SceneObject* o = Object();
    if (!o) return;
    bool received = false;
    // Index loop: a handler may add components to this object.
    for (size_t i = 0; i < o->Components().size(); ++i) {
        Component* c = o->Components()[i].get();
        auto* r = dynamic_cast<AnimationEventReceiver*>(c);
        if (!r || !c->IsActiveAndEnabled()) continue;
        received = true;
        Engine::Guard(c, "animation event", [&] { r->OnAnimationEvent(e.function, e.arg); });
    }
    // A disabled receiver does not count, so the warning can appear although one is attached. The
    // flag sits on the event itself, so players sharing this clip object share one warning.
    if (!received && !e.warnedNoReceiver) {
        e.warnedNoReceiver = true;
        Log::Warn("{}: animation event \"{}\" of clip \"{}\" has no receiver", o->Path(), e.function,
                  clip.Path());
    }
}

}  // namespace vx
