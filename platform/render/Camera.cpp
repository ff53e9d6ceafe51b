/*
 * Turns a camera's transform and lens fields into view and projection matrices, and uses both to
 * map world points to target pixels and pixels back to world rays. The matrices are cached in
 * mutable members and rebuilt when the values they came from differ, so the public fields can be
 * written directly.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"

namespace vx {

int Camera::PixelWidth() const {
    const RenderTexture* t = targetTexture.Get();
    return t ? t->Width() : Screen::Width();
}

int Camera::PixelHeight() const {
    const RenderTexture* t = targetTexture.Get();
    return t ? t->Height() : Screen::Height();
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform* t = GetTransform();
    const unsigned version = t->Version();
    if (_viewKnown && version == _viewVersion) return _view;
    const glm::mat4 r = glm::mat4_cast(glm::conjugate(t->Rotation()));
    // The picture shows +X on the right while looking along +Z: a mirror on Z, so front faces wind
    // clockwise on screen (the renderer sets that).
    const glm::mat4 flip = glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f));
    // Moves the camera to the origin, undoes its rotation, then mirrors Z: for an unrotated camera
    // at z = -10, the world origin goes to 10 and then to -10, in front of a view that looks down
    // -Z.
    _view = flip * r * glm::translate(glm::mat4(1.f), -t->Position());
    _viewVersion = version;
    _viewKnown = true;
    return _view;
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float a = Aspect();
    // Size and field of view share a slot, so the mode is compared as well: a size of 5 and an
    // angle of 5 would otherwise match.
    const glm::vec4 key(orthographic ? orthographicSize : fieldOfView, a, nearClipPlane, farClipPlane);
    if (_projectionKnown && key == _projectionKey && orthographic == _projectionOrthographic)
        return _projection;
    if (orthographic)
        _projection = glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                 orthographicSize, nearClipPlane, farClipPlane);
    else
        _projection = glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
    _projectionKey = key;
    _projectionOrthographic = orthographic;
    _projectionKnown = true;
    return _projection;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& p) const {
    const glm::vec4 v = ViewMatrix() * glm::vec4(p, 1.f);
    const glm::vec4 c = ProjectionMatrix() * v;
    const float w = std::abs(c.w) > 1e-12f ? c.w : 1e-12f;
    const float x = (c.x / w * 0.5f + 0.5f) * static_cast<float>(PixelWidth());
    // Rows count down from the top: at height 1080, a y of 1 after the divide gives 0 and -1 gives
    // 1080.
    const float y = (0.5f - c.y / w * 0.5f) * static_cast<float>(PixelHeight());
    // Behind a perspective camera w is negative and x and y come out mirrored, so check that z is
    // positive before using them.
    return {x, y, -v.z};
}

void Camera::ScreenPointToRay(float x, float y, glm::vec3& origin, glm::vec3& direction) const {
    const glm::mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    const float nx = x / static_cast<float>(PixelWidth()) * 2.f - 1.f;
    const float ny = 1.f - y / static_cast<float>(PixelHeight()) * 2.f;
    glm::vec4 a = inv * glm::vec4(nx, ny, -1.f, 1.f);
    glm::vec4 b = inv * glm::vec4(nx, ny, 1.f, 1.f);
    // The inverse of a perspective matrix leaves w other than 1, so both points are divided before
    // their difference gives a direction.
    a /= a.w;
    b /= b.w;
    origin = glm::vec3(a);
    direction = glm::normalize(glm::vec3(b - a));
}

Camera* Camera::Main() {
    for (Camera* c : Listed())
        if (c->Object()->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::span<Camera* const> Camera::All() {
    return Listed();
}

VX_REGISTER_COMPONENT(Camera, "Camera", [](FieldList<Camera>& f) {
    f.Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("drawWhenShown", &Camera::drawWhenShown);
});

}  // namespace vx
