#pragma once
#include <glm/glm.hpp>
#include <string>

namespace vx {

class UiTexture;

/// A picture in the UI atlas: where it lies (texture coordinates, v down from the top), its size in
/// atlas pixels (one pixel is one canvas unit at the reference resolution) and its 9-slice borders
/// (left, bottom, right, top) in pixels.
struct Sprite {
    std::string name;
    const UiTexture* texture = nullptr;
    glm::vec2 uvMin{0.f};  ///< top-left corner
    glm::vec2 uvMax{1.f};  ///< bottom-right corner
    glm::vec2 size{0.f};
    glm::vec4 border{0.f};
};

}  // namespace vx
