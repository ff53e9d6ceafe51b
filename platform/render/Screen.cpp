/*
 * Keeps the surface size, scale and safe insets in static state, clamping each value first.
 */
#include "platform/render/Screen.h"

#include <algorithm>

namespace vx {

void Screen::SetSize(int width, int height, float dpiScale) {
    // At least 1, so dividing by width or height stays defined.
    _width = std::max(1, width);
    _height = std::max(1, height);
    _dpiScale = dpiScale > 0 ? dpiScale : 1.f;
}

void Screen::SetSafeInsets(int left, int top, int right, int bottom) {
    _safe[0] = std::max(0, left);
    _safe[1] = std::max(0, top);
    _safe[2] = std::max(0, right);
    _safe[3] = std::max(0, bottom);
}

}  // namespace vx
