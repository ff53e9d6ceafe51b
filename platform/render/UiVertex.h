#pragma once
#include <cstdint>
#include <glm/glm.hpp>

namespace vx {

/// One vertex of the UI draw list: screen pixels (origin top left), texture coordinates, colour as
/// RGBA8 (premultiplied by nothing: the UI pass blends with source alpha).
struct UiVertex {
    glm::vec2 pos;
    glm::vec2 uv;
    uint32_t rgba;
};

/// Packs an RGBA colour in 0..1 into UiVertex::rgba (R in the lowest byte).
inline uint32_t PackRgba(const glm::vec4& c) {
    const glm::vec4 k = glm::clamp(c, 0.f, 1.f) * 255.f + 0.5f;
    return uint32_t(k.r) | uint32_t(k.g) << 8 | uint32_t(k.b) << 16 | uint32_t(k.a) << 24;
}

}  // namespace vx
