#pragma once
#include <glm/glm.hpp>

#include "platform/core/ListedComponent.h"

namespace vx {

class Camera;

/// A directional light (sun), shining along its object's +Z. Each camera is lit by one: see ForCamera.
class Light : public ListedComponent<Light, ListRemoval::KeepOrder> {
public:
    glm::vec4 color{1.f, 0.97f, 0.92f, 1.f};
    float intensity = 1.f;

    /// Direction the light travels, world space, unit length.
    glm::vec3 Direction() const;
    /// The first active light, or null (the renderer then uses a default sun from above and behind the view).
    static Light* Main();
    /// The light a camera draws with: the first active one on a layer the camera sees within the camera's
    /// own root object (a preview's render scene brings its own), else the first on a layer it sees, else
    /// Main(). Allocation-free; runs once per camera and frame.
    static Light* ForCamera(const Camera& camera);
};

}  // namespace vx
