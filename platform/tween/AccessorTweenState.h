#pragma once
#include <functional>
#include <glm/glm.hpp>

namespace vx {

/// Data of a tween that reads and writes its value through functions (1 to 4 components used).
struct AccessorTweenState {
    std::function<glm::vec4()> get;
    std::function<void(const glm::vec4&)> set;
};

}  // namespace vx
