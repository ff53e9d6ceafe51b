#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vx {
class Collider;
class LegacyAnimation;
class ParticleSystem;
class TweenAnimation;
class TweenPath;
}  // namespace vx

/// A track object that plays its editor-made movements when a racer ("Player") touches it or enters it:
/// moving obstacles, falling gates and the like. Movements set to auto-kill make it a one-shot obstacle
/// whose colliders switch off at the first contact; `loopInterval` rests an endless movement after each
/// cycle; `playedDestroy` removes the object once its first movement has played out.
class TweenTrigger : public vx::Component {
public:
    /// Editor field: destroy the object when its first tween animation (or its path) has played to the end.
    bool playedDestroy = false;
    /// Editor field: seconds of game time an endless tween animation on this object rests after each cycle;
    /// 0 or less: no rest.
    float loopInterval = 0.f;
    /// Tween animations on the object and its active descendants, found before the first frame.
    std::vector<vx::Ref<vx::TweenAnimation>> dAnis;
    /// The tween animation on this object that `loopInterval` rests (only looked up when it is above 0).
    vx::Ref<vx::TweenAnimation> needIntervalAni;
    /// The legacy animation player on this object, or none.
    vx::Ref<vx::LegacyAnimation> animation;
    /// Every collider on the object and its active descendants.
    std::vector<vx::Ref<vx::Collider>> colliders;
    /// The first tweened path on the object or its active descendants, or none.
    vx::Ref<vx::TweenPath> tweenPath;
    /// The first particle effect on the object or its active descendants, or none.
    vx::Ref<vx::ParticleSystem> particle;

    /// Plays the movements, the legacy animation and the particle effect when `tag` is "Player".
    void DoPlayAni(std::string_view tag);
    /// Switches off every collider in `colliders`: racers pass through from now on.
    void DisEnableCollider();

    /// Collects the parts above and hooks the rests and the self-destruction.
    void OnFirstFrame() override;
    void OnCollisionBegin(const vx::Collision& c) override;
    void OnTriggerEnter(vx::Collider& other) override;

private:
    void RestAfterCycle();
    void DestroySelf();
};
