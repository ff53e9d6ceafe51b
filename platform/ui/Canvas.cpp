/*
 * Computes a canvas's pixels-per-unit scale from the screen size, and has the canvas join the UI
 * system on enable and leave it on disable.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/UiSystem.h"

namespace vx {

float Canvas::ScaleFor(int width, int height) const {
    // A zero or negative size would break the division or the logarithm below, so the scale falls
    // back to 1.
    if (width <= 0 || height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
    // Blend the two fits in log space, so half-way between width and height is a fair middle.
    const float byWidth = std::log2(float(width) / referenceResolution.x);
    const float byHeight = std::log2(float(height) / referenceResolution.y);
    if (expand) return std::exp2(std::min(byWidth, byHeight));
    const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // For 2160 x 1920 against 1080 x 1920 the logs are 1 and 0; a match of 0.5 gives 2^0.5, about
    // 1.41.
    return std::exp2(byWidth + (byHeight - byWidth) * m);
}

void Canvas::OnEnable() {
    UiSystem::Get().AddCanvas(this);
}

void Canvas::OnDisable() {
    UiSystem::Get().RemoveCanvas(this);
}

// `_scale` is not listed, being a layout result rather than a setting.
VX_REGISTER_COMPONENT(Canvas, "Canvas", [](FieldList<Canvas>& f) {
    f.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("expand", &Canvas::expand)
        .Field("sortingOrder", &Canvas::sortingOrder);
});

}  // namespace vx
