#include "race/LUtils.h"

#include "platform/render/Material.h"

namespace LUtils {

void SetMaterialRenderingMode(vx::Material* m, RenderingMode mode) {
    if (!m) return;
    struct Row {
        int src, dst, zwrite;
        bool alphaTest, alphaBlend, premultiply;
        int queue;
    };
    Row r;
    switch (mode) {
        case RenderingMode::Opaque:
            r = {1, 0, 1, false, false, false, -1};
            break;
        case RenderingMode::Cutout:
            r = {1, 0, 1, true, false, false, 2450};
            break;
        case RenderingMode::Fade:
            r = {5, 10, 0, false, true, false, 3000};
            break;
        case RenderingMode::Transparent:
            r = {1, 10, 0, false, false, true, 3000};
            break;
        default:
            return;
    }
    m->SetInt("_SrcBlend", r.src);
    m->SetInt("_DstBlend", r.dst);
    m->SetInt("_ZWrite", r.zwrite);
    const auto key = [m](const char* k, bool on) { on ? m->EnableKeyword(k) : m->DisableKeyword(k); };
    key("_ALPHATEST_ON", r.alphaTest);
    key("_ALPHABLEND_ON", r.alphaBlend);
    key("_ALPHAPREMULTIPLY_ON", r.premultiply);
    m->SetRenderQueue(r.queue);
}

}  // namespace LUtils
