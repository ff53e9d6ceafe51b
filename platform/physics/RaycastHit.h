#pragma once
#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"

namespace vx {

class Rigidbody;
class SceneObject;

/// The nearest hit of a ray cast.
struct RaycastHit {
    /// World point where the ray meets the collider's surface.
    glm::vec3 point{0.f};
    /// Unit surface normal at the hit, facing the ray's origin side; exact for box faces.
    glm::vec3 normal{0.f, 1.f, 0.f};
    /// Distance from the ray's origin to `point`, units.
    float distance = 0.f;
    /// Collider hit.
    Ref<Collider> collider;
    /// Object that holds the collider.
    Ref<SceneObject> object;
    /// Rigid body the collider moves with; none for a static collider.
    Ref<Rigidbody> rigidbody;
};

}  // namespace vx
