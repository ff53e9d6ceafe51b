#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vx {
class Transform;
}

/// Where a chest key is in its short life.
enum class KeyState {
    Ready = 0,    ///< waiting on the track
    StartEat = 1  ///< collected, flying into the player's racer
};

/// The chest key on a key level: waits 10 units before the finish until the player's racer is within 1
/// unit of it along the track, counts itself into the saved keys at once, then pops, flies into the
/// racer's head and vanishes in a sparkle. Rivals never collect it. Made by Create, never by templates.
class BoxKey : public vx::Component {
public:
    /// Template of the key model (root without rotation: the flight moves along its own axes).
    static constexpr const char* KeyPath = "Prefabs/obstacle/Rewards/level_key";
    /// Sparkle shown on the racer's head when the key arrives.
    static constexpr const char* EffectPath = "Particles/NewEffect/Vfx/vfx_key";
    /// Sound cue of the arrival.
    static constexpr const char* SoundKey = "SFX:boxKey";
    /// Game seconds the sparkle lives.
    static constexpr float EffectLife = 1.6f;
    /// Flight speed toward the racer's head, units per second.
    static constexpr float FlySpeed = 20.f;

    /// Transform of the player's racer, set at creation; the only racer that collects the key.
    vx::Ref<vx::Transform> playerTrans;
    /// The key's own transform, taken when the component is created.
    vx::Ref<vx::Transform> mTrans;
    /// Ready until collected, then StartEat until the key reaches the racer.
    KeyState keyState = KeyState::Ready;

    /// Places the level's key under the live stage 10 units before `pos` (the point above the finish) for
    /// the racer `playerTrans`; throws ContentError when the key template is missing.
    static BoxKey* Create(const glm::vec3& pos, vx::Transform* playerTrans);

    void OnCreate() override;
    /// Ready: collects once the racer is less than 1 unit short of the key in z. StartEat: flies on.
    void OnFrame() override;

private:
    void Collect();
    void Fly();
    void Arrive();
};
