#pragma once
#include <glm/glm.hpp>

namespace vx {

/// An axis-aligned rectangle. In canvas space y grows upward from the canvas's bottom-left corner; on the
/// screen (pixels) y grows downward from the top-left corner, as window coordinates do.
struct UiRect {
    glm::vec2 min{0.f};
    glm::vec2 max{0.f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    /// Inclusive of the lower edges, exclusive of the upper ones, so neighbours never both contain a point.
    bool Contains(const glm::vec2& p) const {
        return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y;
    }
};

}  // namespace vx
