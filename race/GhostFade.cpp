/*
 * Makes a skin see-through for a while and solid again. Begin takes the first active skinned
 * renderer, switches its material to transparent and, after 1 s, fades alpha to 0.4 over 0.3 s;
 * End undoes this on the renderer remembered.
 */
#include "race/GhostFade.h"

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "race/LUtils.h"

void GhostFade::Begin(vx::Transform* skin) {
    // Cleared first, so End does nothing if no renderer is found this time.
    _renderer = nullptr;
    _color = glm::vec4(1.f);
    if (!skin) return;
    std::vector<vx::SkinnedMeshRenderer*> renderers;
    skin->Object()->GetComponentsInChildren(renderers);
    for (vx::SkinnedMeshRenderer* r : renderers) {
        if (!r->IsActiveAndEnabled()) continue;
        _renderer = r;
        vx::Material* m = r->GetMaterial();
        LUtils::SetMaterialRenderingMode(m, LUtils::RenderingMode::Transparent);
        const glm::vec4 c = m->GetColor();
        _color = c;
        vx::Renderer* owner = r;
        vx::Tweens::Color([owner] { return owner->GetMaterial()->GetColor(); },
                          [owner](const glm::vec4& v) { owner->GetMaterial()->SetColor(v); },
                          {c.r, c.g, c.b, 0.4f}, 0.3f, owner)
            .SetDelay(1.f);
        return;
    }
}

void GhostFade::End() {
    vx::Renderer* r = _renderer.Get();
    if (!r) return;
    // The fade must stop before the colour is restored, or a running tween would overwrite it.
    vx::Tweens::KillAll(r);
    vx::Material* m = r->GetMaterial();
    LUtils::SetMaterialRenderingMode(m, LUtils::RenderingMode::Opaque);
    m->SetColor({_color.r, _color.g, _color.b, 1.f});
}
