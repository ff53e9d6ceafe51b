/*
 * Swaps a dead racer's skin between two materials that are built ahead of the death. Begin shows
 * the transparent copy and starts its fade, and End reads back the colour that Begin stored and
 * shows the opaque material. The renderer reference ties the three methods together: while it is
 * empty, End does nothing and Begin tries Prepare again.
 */
#include "race/GhostFade.h"

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "race/LUtils.h"

void GhostFade::Prepare(vx::Transform* skin) {
    _skin = skin;
    _renderer = nullptr;
    _opaque = _ghost = nullptr;
    if (!skin) return;
    std::vector<vx::SkinnedMeshRenderer*> renderers;
    skin->Object()->GetComponentsInChildren(renderers);
    for (vx::SkinnedMeshRenderer* r : renderers) {
        if (!r->IsActiveAndEnabled() || !r->GetMaterial()) continue;
        _renderer = r;
        _opaque = r->material;
        _ghost = std::make_shared<vx::Material>(*_opaque);
        _ghost->name = _opaque->name + " (Ghost)";
        LUtils::SetMaterialRenderingMode(_ghost.get(), LUtils::RenderingMode::Transparent);
        return;
    }
}

void GhostFade::Begin(vx::Transform* skin) {
    if (!skin) return;
    if (_skin.Get() != skin || !_renderer) Prepare(skin);
    vx::Renderer* r = _renderer.Get();
    if (!r) return;
    _color = _opaque->GetColor();
    _ghost->SetColor(_color);
    r->material = _ghost;  // still the renderer's own: GetMaterial hands out the ghost while dead
    const glm::vec4 c = _color;
    vx::Tweens::Color([r] { return r->GetMaterial()->GetColor(); },
                      [r](const glm::vec4& v) { r->GetMaterial()->SetColor(v); }, {c.r, c.g, c.b, 0.4f}, 0.3f,
                      r)
        .SetDelay(1.f);
}

void GhostFade::End() {
    vx::Renderer* r = _renderer.Get();
    if (!r) return;
    // The fade goes first: its setter writes to whatever material the renderer shows at that
    // moment, so a tween left running would pull the opaque one towards alpha 0.4.
    vx::Tweens::KillAll(r);
    r->material = _opaque;
    _opaque->SetColor({_color.r, _color.g, _color.b, 1.f});
}
