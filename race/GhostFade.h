#pragma once
#include <glm/vec4.hpp>

#include "platform/core/Ref.h"

namespace vx {
class Renderer;
class Transform;
}  // namespace vx

/// The ghost look of a dead racer, owned by the racer: the skin's own material turns transparent and
/// fades to alpha 0.4 while the racer waits to revive, and comes back opaque with its colour.
class GhostFade {
public:
    /// Death: the first active skinned mesh renderer under `skin` turns transparent; its colour fades to
    /// alpha 0.4 over 0.3 s after 1 s (game time). Nothing when `skin` is null or has no active renderer.
    void Begin(vx::Transform* skin);
    /// Revival: stops the fade, makes the material opaque again and restores its colour at alpha 1.
    void End();

private:
    vx::Ref<vx::Renderer> _renderer;  // skin renderer whose own material fades while dead
    glm::vec4 _color{1.f};            // its colour at death
};
