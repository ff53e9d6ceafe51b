#pragma once
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <optional>

#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/RaycastHit.h"

namespace vx {

class PhysicsWorldImpl;

/// The one physics world. It joins the frame on first use (when the first collider or body appears):
/// each 0.02 s step, after the components' physics-step callbacks, it takes transform writes, steps the
/// simulation by exactly 0.02 s, writes the poses back to the transforms and then delivers the contact
/// and trigger callbacks of the pairs that began or ended in that step.
class PhysicsWorld {
public:
    /// Ray length that means "no limit".
    static constexpr float Unlimited = std::numeric_limits<float>::infinity();

    static PhysicsWorld& Get();
    ~PhysicsWorld();

    /// Nearest collider hit by a ray from `origin` along `direction` (any length, normalised here) within
    /// `maxDistance`, among colliders on layers in `layerMask`. Triggers are skipped unless `hitTriggers`:
    /// rays look for solid ground and obstacles by default. A ray that starts inside a collider does not
    /// hit that collider.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = Unlimited,
                                      uint32_t layerMask = PhysicsLayers::DefaultRaycastLayers,
                                      bool hitTriggers = false);

    /// World gravity, units/s^2 (default (0, -9.81, 0)).
    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& g);

    /// Runs one 0.02 s step now; the frame loop calls it, tests and benchmarks may too.
    void Step();

    /// Colliders and bodies in the world (queued ones not counted until they join).
    int ColliderCount() const;
    int BodyCount() const;
    /// Set-up of objects that will join and leave the world again and again (pooled effects): keeps at least
    /// `bodies` body records and `colliders` collider records spare, so that joining makes none.
    void Reserve(int bodies, int colliders);

    /// The implementation, for the physics sources only.
    PhysicsWorldImpl& Impl() { return *_impl; }

private:
    PhysicsWorld();
    std::unique_ptr<PhysicsWorldImpl> _impl;
};

}  // namespace vx
