/*
 * Moves single edges of a layout rectangle and maps the laid-out rectangle to screen pixels. The
 * setters change the layout inputs. The screen queries read _localRect and _toScreen as the last
 * layout pass left them, so a moved edge shows there after the next pass.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/assets/ComponentRegistry.h"

namespace vx {

void RectTransform::SetOffsetMin(const glm::vec2& v) {
    const glm::vec2 d = v - OffsetMin();
    // With a pivot of 0.5, moving the corner in by 10 shrinks the size by 10 and shifts the pivot
    // by 5, so the opposite corner stays put.
    sizeDelta -= d;
    anchoredPosition += d * (1.f - pivot);
}

void RectTransform::SetOffsetMax(const glm::vec2& v) {
    const glm::vec2 d = v - OffsetMax();
    sizeDelta += d;
    anchoredPosition += d * pivot;
}

UiRect RectTransform::ScreenRect() const {
    const glm::vec2 corners[4] = {_localRect.min,
                                  {_localRect.min.x, _localRect.max.y},
                                  _localRect.max,
                                  {_localRect.max.x, _localRect.min.y}};
    UiRect r{glm::vec2(1e30f), glm::vec2(-1e30f)};
    for (const glm::vec2& c : corners) {
        const glm::vec2 p = glm::vec2(_toScreen * glm::vec3(c, 1.f));
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    return r;
}

glm::vec2 RectTransform::ScreenCenter() const {
    return glm::vec2(_toScreen * glm::vec3(_localRect.Center(), 1.f));
}

VX_REGISTER_COMPONENT(RectTransform, "RectTransform", [](FieldList<RectTransform>& f) {
    f.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
});

}  // namespace vx
