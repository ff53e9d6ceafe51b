/*
 * Finds where each listed shadow falls and how dark it is, by scanning the renderers' world bounds
 * instead of casting rays. UpdateAll runs FindGround on each one, which stores the visibility,
 * point and alpha for the drawing code to read. Those results stand until the next search or until
 * the component is disabled.
 */
#include "platform/render/BlobShadow.h"

#include <algorithm>
#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace vx {
namespace {

constexpr float StepUp = 0.3f;  // a top face this far above the feet still counts as the ground

}  // namespace

void BlobShadow::FindGround() {
    const Transform* self = GetTransform();
    const glm::vec3 from = self->Position() + offset;
    float best = -1e30f;
    for (Renderer* r : Renderer::All()) {
        if (r->Kind() != RendererKind::Mesh || !r->receiveShadows) continue;
        const Material* m = r->SharedMaterial();
        if (m && (m->IsTransparent() || m->Kind() == ShaderKind::Sky)) continue;
        glm::vec3 lo, hi;
        if (!r->WorldBounds(lo, hi)) continue;
        if (from.x < lo.x || from.x > hi.x || from.z < lo.z || from.z > hi.z) continue;
        // `best` only rises, so the highest box top wins. With the feet at 1, a top at 1.2 counts
        // and one at 1.5 is skipped.
        if (hi.y > from.y + StepUp || hi.y <= best) continue;
        const Transform* t = r->GetTransform();
        if (t == self || t->IsChildOf(self)) continue;  // the object's own body is no ground
        best = hi.y;
    }
    _visible = best > -1e29f;
    if (!_visible) return;
    const float h = std::max(0.f, from.y - best);
    // With opacity 0.45 and maxHeight 6, a height of 3 gives 0.225; the floor on maxHeight avoids
    // dividing by zero.
    _alpha = opacity * std::clamp(1.f - h / std::max(maxHeight, 1e-3f), 0.f, 1.f);
    _visible = _alpha > 0.f;
    _ground = {from.x, best, from.z};
}

void BlobShadow::UpdateAll() {
    for (BlobShadow* s : Listed()) s->FindGround();
}

std::span<BlobShadow* const> BlobShadow::All() {
    return Listed();
}

void BlobShadow::OnDisable() {
    ListedComponent::OnDisable();
    _visible = false;
}

VX_REGISTER_COMPONENT(BlobShadow, "BlobShadow", [](FieldList<BlobShadow>& f) {
    f.Field("radius", &BlobShadow::radius)
        .Field("opacity", &BlobShadow::opacity)
        .Field("maxHeight", &BlobShadow::maxHeight)
        .Field("offset", &BlobShadow::offset);
});

}  // namespace vx
