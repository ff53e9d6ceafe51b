#pragma once
#include <glm/glm.hpp>
#include <span>

#include "platform/core/ListedComponent.h"
#include "platform/core/Ref.h"
#include "platform/vcam/CameraState.h"

namespace vx {

/// A proposed view for the main camera. It stands on its own object: each frame it moves that object
/// toward its follow target plus `followOffset` (damped per axis) and turns it toward its look-at target
/// (damped), so its object's world pose is always the view it proposes. The camera blender on the main
/// camera shows the live one: the active and enabled virtual camera with the highest priority.
/// Listed in the order of activation, which settles ties of priority.
class VirtualCamera : public ListedComponent<VirtualCamera, ListRemoval::KeepOrder> {
public:
    /// Editor field "priority": higher wins; among equals the one activated last.
    int priority = 10;
    /// Editor field "follow": the transform followed, or none (the camera then stays where it is).
    Ref<Transform> follow;
    /// Editor field "followOffset": where the camera stands relative to the follow target, world axes, units.
    glm::vec3 followOffset{0.f, 3.f, -6.f};
    /// Editor field "followDamping": per axis, seconds to close about 63% of the gap to where the camera
    /// should stand (0: at once); the same share in the same time at any frame rate.
    glm::vec3 followDamping{0.f};
    /// Editor field "lookAt": the transform kept in the middle of the view, or none (the camera keeps
    /// its own rotation).
    Ref<Transform> lookAt;
    /// Editor field "lookAtOffset": point looked at relative to the look-at target, world axes, units.
    glm::vec3 lookAtOffset{0.f};
    /// Editor field "lookAtDamping": seconds for the aim to turn about 63% of the way to the look-at target
    /// (0: at once).
    float lookAtDamping = 0.f;
    /// Editor field "fieldOfView": the lens, vertical field of view in degrees.
    float fieldOfView = 60.f;

    /// The view proposed now: the object's world pose and the lens. Only on an attached camera.
    CameraState State() const;
    /// Advances following and aiming by `dt` seconds of game time, moving the object. A follow target that
    /// changed since the last step is joined at once, without damping. The aim keeps world up (no roll),
    /// except looking straight up or down, where the roll stays as it was.
    void UpdateState(float dt);
    /// Jumps to where the targets say, without damping (after a teleport).
    void SnapToTargets();

    /// Every active and enabled virtual camera, in the order they became active; valid until one is enabled
    /// or disabled.
    static std::span<VirtualCamera* const> All();
    /// The one with the highest priority (the latest activated among equals), or null when none is active.
    static VirtualCamera* Live();
    /// Steps every active and enabled virtual camera once (the main camera's blender calls this in the
    /// late frame step, before it shows the live one).
    static void UpdateAll(float dt);

private:
    glm::vec3 DesiredPosition() const;
    bool DesiredRotation(const glm::vec3& from, glm::quat& out) const;
    Ref<Transform> _followed;  // follow target the last step moved toward
};

}  // namespace vx
