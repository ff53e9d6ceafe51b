#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vx {
class ParticleSystem;
class Rigidbody;
}  // namespace vx

/// A cannon on the track: fires its one bullet (child "Bullet") down the track toward -z every 3 s of game
/// time, from its first frame on. The bullet flies at full size for 2 s, shrinks to nothing in 0.5 s and
/// hides until the next shot puts it back at the muzzle; shots create no objects.
class Canon : public vx::Component {
public:
    /// Seconds between shots.
    static constexpr float intervalTime = 3.f;
    /// Seconds the bullet flies at full size after a shot.
    static constexpr float bulletFlyTime = 2.f;
    /// Share of the full size the bullet loses per second while it shrinks.
    static constexpr float shrinkSpeed = 2.f;

    /// The child "Bullet", reused for every shot.
    vx::Ref<vx::Transform> bullet;
    /// The bullet's rigid body.
    vx::Ref<vx::Rigidbody> bulletRig;
    /// The muzzle effect: the first particle effect on the cannon or its active descendants.
    vx::Ref<vx::ParticleSystem> particle;
    /// The bullet's local position and scale as placed in the template, taken at creation.
    glm::vec3 startPos{0.f};
    glm::vec3 startScale{1.f};
    /// The bullet's world velocity at launch, units/s: against the racers' running direction.
    glm::vec3 shotVec{0.f, 0.f, -15.f};
    /// Seconds of game time to the next shot; 0 fires on the first frame.
    float detla = 0.f;
    /// The bullet's current size factor.
    float scale = 1.f;

    /// Finds the bullet, its rigid body and the muzzle effect; a cannon without them is a content error
    /// and stays idle.
    void OnCreate() override;
    /// Counts down, shrinks and hides the flying bullet, and fires when the countdown runs out.
    void OnFrame() override;
    /// Puts the bullet back at the muzzle at full size, shows it, launches it and plays the muzzle effect.
    void Shot();
};
