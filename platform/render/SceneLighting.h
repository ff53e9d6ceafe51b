#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace vx {

/// Scene content that sets RenderSettings (fog and ambient) when it becomes active.
class SceneLighting : public Component {
public:
    bool fog = true;
    glm::vec4 fogColor{0.8f, 0.9f, 1.f, 1.f};
    float fogStart = 20.f;
    float fogEnd = 90.f;
    glm::vec4 ambient{0.5f, 0.52f, 0.58f, 1.f};

    /// Writes the fields into RenderSettings.
    void Apply() const;
    void OnEnable() override { Apply(); }
};

}  // namespace vx
