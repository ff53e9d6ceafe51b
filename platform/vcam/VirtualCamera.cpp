/*
 * Computes where each virtual camera should stand and aim, and moves its object there. UpdateState
 * closes part of the gap per step through Closing, while SnapToTargets takes the full jump; both
 * build on DesiredPosition and DesiredRotation. The pose lives in the object's transform, which
 * State reads back.
 */
#include "platform/vcam/VirtualCamera.h"

#include <cmath>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace vx {
namespace {

/// Share of the remaining gap closed in `dt` seconds by a damping of `seconds` (exponential, so the same
/// time covers the same share whatever the frame rate).
float Closing(float dt, float seconds) {
    // Tested before the damping, so a step of zero time moves nothing even when the damping is 0.
    if (dt <= 0.f) return 0.f;
    if (seconds <= 0.f) return 1.f;
    // With seconds 0.5, one step of 0.5 s closes 1 - 1/e, about 0.632. Two steps of 0.25 s close
    // 0.393 each and leave 0.607 * 0.607 = 0.368, the same total.
    return 1.f - std::exp(-dt / seconds);
}

}  // namespace

CameraState VirtualCamera::State() const {
    const Transform* t = GetTransform();
    return {t->Position(), t->Rotation(), fieldOfView};
}

glm::vec3 VirtualCamera::DesiredPosition() const {
    const Transform* f = follow.Get();
    return f ? f->Position() + followOffset : GetTransform()->Position();
}

bool VirtualCamera::DesiredRotation(const glm::vec3& from, glm::quat& out) const {
    const Transform* l = lookAt.Get();
    if (!l) return false;
    const glm::vec3 d = l->Position() + lookAtOffset - from;
    const float len = glm::length(d);
    // On a false return `out` is left untouched; SnapToTargets relies on this to keep the current
    // rotation.
    if (len < 1e-5f) return false;
    const glm::vec3 forward = d / len;
    glm::vec3 right = glm::cross(glm::vec3(0.f, 1.f, 0.f), forward);
    // Straight up or down: keep the roll the camera had.
    if (glm::dot(right, right) < 1e-10f) right = GetTransform()->Right();
    right = glm::normalize(right);
    const glm::vec3 up = glm::cross(forward, right);
    // The columns are the images of X, Y and Z, so +Z of the result points at the target.
    out = glm::normalize(glm::quat_cast(glm::mat3(right, up, forward)));
    return true;
}

void VirtualCamera::UpdateState(float dt) {
    Transform* t = GetTransform();
    glm::vec3 pos = t->Position();
    const Transform* f = follow.Get();
    if (f != _followed.Get()) {
        // Clearing the target also comes through here, so following the same transform again later
        // counts as new and joins at once.
        _followed = follow;
        if (f) pos = DesiredPosition();  // a new target: no flight across the scene toward it
    } else if (f) {
        const glm::vec3 want = DesiredPosition();
        for (int i = 0; i < 3; ++i) pos[i] += (want[i] - pos[i]) * Closing(dt, followDamping[i]);
    }
    glm::quat rot = t->Rotation();
    glm::quat aim;
    // The aim is taken from the moved position, not the old one, so the view fits where the camera
    // now stands.
    if (DesiredRotation(pos, aim)) rot = glm::slerp(rot, aim, Closing(dt, lookAtDamping));
    t->SetPositionAndRotation(pos, rot);
}

void VirtualCamera::SnapToTargets() {
    Transform* t = GetTransform();
    // Marks the target as already joined, so the next UpdateState damps toward it as usual.
    _followed = follow;
    const glm::vec3 pos = DesiredPosition();
    glm::quat rot = t->Rotation();
    DesiredRotation(pos, rot);
    t->SetPositionAndRotation(pos, rot);
}

std::span<VirtualCamera* const> VirtualCamera::All() {
    return Listed();
}

VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : Listed())
        if (!best || c->priority >= best->priority) best = c;
    return best;
}

void VirtualCamera::UpdateAll(float dt) {
    for (VirtualCamera* c : Listed()) c->UpdateState(dt);
}

VX_REGISTER_COMPONENT(VirtualCamera, "VirtualCamera", [](FieldList<VirtualCamera>& f) {
    f.Field("priority", &VirtualCamera::priority)
        .Field("follow", &VirtualCamera::follow)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("followDamping", &VirtualCamera::followDamping)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("lookAtOffset", &VirtualCamera::lookAtOffset)
        .Field("lookAtDamping", &VirtualCamera::lookAtDamping)
        .Field("fieldOfView", &VirtualCamera::fieldOfView);
});

}  // namespace vx
