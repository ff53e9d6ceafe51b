#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"

/// Editor leftover kept so that templates carrying it still load: it holds its fields and does nothing.
class RotateAction : public vx::Component {
public:
    /// Editor fields, unused at run time.
    glm::vec3 start{0.f};
    glm::vec3 end{0.f};
    bool isLoop = true;
    float delay = 1.f;
};
