/*
 * Draws one quad from either a render texture or a UI texture, the render texture winning when
 * both are set. BatchState makes the same choice as Populate, so grouping matches what is drawn;
 * change the two together.
 */
#include "platform/ui/RawImage.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/RectTransform.h"

namespace vx {

UiBatchState RawImage::BatchState() const {
    const RenderTexture* rt = renderTexture.Get();
    return UiBatchState{rt ? nullptr : texture, rt, material};
}

void RawImage::Populate(UiDrawList& out, const RectTransform& rect, float alpha) {
    const uint32_t rgba = PackRgba(DrawColor(alpha));
    if ((rgba >> 24) == 0) return;
    const RenderTexture* rt = renderTexture.Get();
    if (!rt && !texture) return;  // nothing to show (a freed preview texture reads as none)
    const UiRect& r = rect.LocalRect();
    const glm::mat3& m = rect.ToScreen();
    auto map = [&m](const glm::vec2& p) { return glm::vec2(m * glm::vec3(p, 1.f)); };
    const glm::vec2 pos[4] = {map(r.min), map({r.min.x, r.max.y}), map(r.max), map({r.max.x, r.min.y})};
    // A camera's image has its first row at the bottom; a UI texture at the top.
    const float u0 = uvRect.x, u1 = uvRect.x + uvRect.z;
    float vBottom = uvRect.y, vTop = uvRect.y + uvRect.w;
    // Only a UI texture needs the flip. With uvRect y 0 and height 0.25, a render texture samples
    // v from 0 at the bottom to 0.25 at the top, a UI texture from 1 to 0.75, the lowest quarter
    // either way.
    if (!rt) {
        vBottom = 1.f - vBottom;
        vTop = 1.f - vTop;
    }
    const glm::vec2 uv[4] = {{u0, vBottom}, {u0, vTop}, {u1, vTop}, {u1, vBottom}};
    out.Quad(UiBatchState{rt ? nullptr : texture, rt, material}, pos, uv, rgba);
}

VX_REGISTER_COMPONENT(RawImage, "RawImage", [](FieldList<RawImage>& f) {
    f.Field("color", &RawImage::color)
        .Field("raycastTarget", &RawImage::raycastTarget)
        .Field("uvRect", &RawImage::uvRect);
});

}  // namespace vx
