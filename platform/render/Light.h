#pragma once
#include <glm/glm.hpp>

#include "platform/core/ListedComponent.h"

namespace vx {

/// The scene's directional light (sun), shining along its object's +Z. One is used: the first active.
class Light : public ListedComponent<Light, ListRemoval::KeepOrder> {
public:
    glm::vec4 color{1.f, 0.97f, 0.92f, 1.f};
    float intensity = 1.f;

    /// Direction the light travels, world space, unit length.
    glm::vec3 Direction() const;
    /// The light in use, or null (the renderer then uses a default sun from above and behind the view).
    static Light* Main();
};

}  // namespace vx
