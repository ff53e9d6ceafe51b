#pragma once
#include <glm/glm.hpp>

namespace vx {

/// Scene-wide look: linear fog and ambient light. Game code writes these directly (the stage sets the fog
/// colour per level); a SceneLighting component in a scene sets them when it becomes active.
class RenderSettings {
public:
    static inline bool fog = false;
    static inline glm::vec4 fogColor{0.8f, 0.9f, 1.f, 1.f};
    /// Linear fog: none nearer than start, full fog colour from end on (distance along the view, units).
    static inline float fogStartDistance = 0.f;
    static inline float fogEndDistance = 300.f;
    /// Light that reaches every surface whatever its facing.
    static inline glm::vec4 ambientLight{0.5f, 0.52f, 0.58f, 1.f};

    /// Back to the defaults above (tests).
    static void Reset();
};

}  // namespace vx
