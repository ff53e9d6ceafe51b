#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"

namespace vx {

/// A text label of a window: the text it shows, its colour and its font size.
class Text : public Component {
public:
    std::string text;                     ///< shown as is (UTF-8)
    glm::vec4 color{1.f, 1.f, 1.f, 1.f};  ///< RGBA, 0 to 1
    int fontSize = 24;                    ///< pixels at the reference resolution
};

}  // namespace vx
