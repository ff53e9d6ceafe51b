/*
 * Tests hits by mapping the screen point back into the rectangle's local space, so rotation and
 * scale count, and gives the screen rectangle as default draw bounds.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/RectTransform.h"

namespace vx {

bool Graphic::HitTest(const RectTransform& rect, const glm::vec2& screen) const {
    const glm::mat3& m = rect.ToScreen();
    if (glm::determinant(m) == 0.f) return false;  // scaled to nothing
    const glm::vec2 local = glm::vec2(glm::inverse(m) * glm::vec3(screen, 1.f));
    return rect.LocalRect().Contains(local);
}

UiRect Graphic::DrawBounds(const RectTransform& rect) {
    return rect.ScreenRect();
}

}  // namespace vx
