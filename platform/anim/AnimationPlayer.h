#pragma once
#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

namespace vx {

/// Base of the components the animation system advances each frame (Animator, LegacyAnimation). While
/// active and enabled a player is in the system's list; it is advanced in the animation phase by the game
/// frame time, or by the real frame time when `unscaledTime` is set.
class AnimationPlayer : public Component {
public:
    /// Editor field: advance on real time, so the animation runs while the game is paused.
    bool unscaledTime = false;

    /// Joins the animation system's list; an override must call this.
    void OnEnable() override;
    /// Leaves the animation system's list; an override must call this.
    void OnDisable() override;
    /// Advances playback by `deltaTime` seconds, writes the pose and fires crossed events. Called by the
    /// animation system once a frame, in the animation phase; an exception is logged with the object.
    virtual void Advance(float deltaTime) = 0;

protected:
    /// Delivers `e` to every enabled AnimationEventReceiver on this object; each call is guarded. An event
    /// nobody receives is logged once.
    void SendEvent(const AnimationClip::Event& e, const AnimationClip& clip);

private:
    friend class AnimationSystem;
    int _systemIndex = -1;
};

}  // namespace vx
