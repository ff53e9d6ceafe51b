#pragma once
#include <glm/glm.hpp>

namespace vx {

/// One point of a physics contact, as seen by the object that receives the callback.
struct ContactPoint {
    /// World point on the other collider's surface.
    glm::vec3 point{0.f};
    /// Unit normal pointing from the other object toward this one; exact for the faces of box colliders.
    glm::vec3 normal{0.f, 1.f, 0.f};
    /// Gap between the shapes along the normal, in units; negative while they overlap.
    float separation = 0.f;
};

}  // namespace vx
