// Private to vx_platform.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>

#include "platform/physics/RaycastHit.h"

namespace vx {

/// Ray casts against the colliders in the world: broadphase candidates, then an exact test against each
/// collider's shape (box faces give exact axis normals).
class PhysicsQueries {
public:
    /// `broadphase` is the world's and outlives the queries.
    explicit PhysicsQueries(btBroadphaseInterface& broadphase) : _broadphase(broadphase) {}

    /// See PhysicsWorld::Raycast. The caller lets queued colliders join and syncs poses first.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      uint32_t layerMask, bool hitTriggers) const;

private:
    btBroadphaseInterface& _broadphase;
};

}  // namespace vx
