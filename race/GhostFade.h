#pragma once
#include <glm/vec4.hpp>
#include <memory>

#include "platform/core/Ref.h"

namespace vx {
class Material;
class Renderer;
class Transform;
}  // namespace vx

/// The ghost look of a dead racer, owned by the racer: the skin's material gives way to a transparent copy
/// that fades to alpha 0.4 while the racer waits to revive, and the skin comes back opaque with its colour.
/// Both materials are made once per skin, so that a death makes none.
class GhostFade {
public:
    /// Skin set-up: takes the first active skinned mesh renderer under `skin`, gives it its own material
    /// and makes the transparent copy. Nothing when `skin` is null or has no active renderer.
    void Prepare(vx::Transform* skin);
    /// Death: the skin (prepared now if it was not) shows the transparent copy in its colour, which fades
    /// to alpha 0.4 over 0.3 s after 1 s (game time). Nothing when `skin` has no active renderer.
    void Begin(vx::Transform* skin);
    /// Revival: stops the fade and shows the opaque material again with its colour at alpha 1.
    void End();

private:
    vx::Ref<vx::Transform> _skin;           // the skin prepared
    vx::Ref<vx::Renderer> _renderer;        // its renderer whose material fades while dead
    std::shared_ptr<vx::Material> _opaque;  // the renderer's own material
    std::shared_ptr<vx::Material> _ghost;   // its transparent copy, shown while dead
    glm::vec4 _color{1.f};                  // the colour at death
};
