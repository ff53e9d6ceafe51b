#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vx {

/// One view of the scene: where the camera stands, where it looks (+Z of the rotation) and its lens.
struct CameraState {
    glm::vec3 position{0.f};                 ///< world position, units
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};  ///< world rotation, unit length
    float fieldOfView = 60.f;                ///< vertical, degrees

    /// The view `t` (0..1, not clamped) of the way from `a` to `b`: positions and lenses straight, rotations
    /// the short way.
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
        return {glm::mix(a.position, b.position, t), glm::slerp(a.rotation, b.rotation, t),
                a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t};
    }
};

}  // namespace vx
