/*
 * Stores the surface size, clamped so width, height and scale stay positive.
 */
#include "platform/render/Screen.h"

#include <algorithm>

namespace vx {

void Screen::SetSize(int width, int height, float dpiScale) {
    _width = std::max(1, width);
    _height = std::max(1, height);
    _dpiScale = dpiScale > 0 ? dpiScale : 1.f;
}

}  // namespace vx
