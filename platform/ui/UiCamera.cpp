/*
 * Converts points with the matrix the last layout stored in the rectangle.
 */
#include "platform/ui/UiCamera.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"

namespace vx {

bool UiCamera::ScreenToLocal(const RectTransform& rect, const glm::vec2& screen, glm::vec2& local) const {
    const glm::mat3& m = rect.ToScreen();
    // A scale of 0 on either axis leaves the matrix without an inverse; `local` then stays
    // untouched.
    if (glm::determinant(m) == 0.f) return false;
    local = glm::vec2(glm::inverse(m) * glm::vec3(screen, 1.f));
    return true;
}

glm::vec2 UiCamera::LocalToScreen(const RectTransform& rect, const glm::vec2& local) const {
    return glm::vec2(rect.ToScreen() * glm::vec3(local, 1.f));
}

VX_REGISTER_COMPONENT(UiCamera, "UiCamera");

}  // namespace vx
