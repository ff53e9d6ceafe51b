/*
 * Switches a material's blending by writing one row of settings, and picks weighted indices.
 * RandomIndex makes the draw and WeightedIndex maps it, so the mapping can be checked with a
 * chosen r and no generator.
 */
#include "race/LUtils.h"

#include <numeric>

#include "platform/core/Random.h"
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
            // Leaves before any write, so r is never read unset.
            return;
    }
    m->SetInt("_SrcBlend", r.src);
    m->SetInt("_DstBlend", r.dst);
    m->SetInt("_ZWrite", r.zwrite);
    // Keywords are switched off as well as on; going from Fade to Opaque must clear
    // _ALPHABLEND_ON.
    const auto key = [m](const char* k, bool on) { on ? m->EnableKeyword(k) : m->DisableKeyword(k); };
    key("_ALPHATEST_ON", r.alphaTest);
    key("_ALPHABLEND_ON", r.alphaBlend);
    key("_ALPHAPREMULTIPLY_ON", r.premultiply);
    m->SetRenderQueue(r.queue);
}

int WeightedIndex(std::span<const int> prob, int r) {
    int c = 0;
    for (size_t i = 0; i < prob.size(); ++i) {
        const int w = prob[i];
        if (w <= 0) continue;
        // With prob {1, 0, 3}, index 0 claims r 0 to 999 and index 2 claims 1000 to 3999.
        if (c * 1000 <= r && r < (c + w) * 1000) return static_cast<int>(i);
        c += w;
    }
    return 0;
}

int RandomIndex(std::span<const int> prob) {
    const int total = std::accumulate(prob.begin(), prob.end(), 0);
    // No draw without a weight, so an empty table leaves the generator's sequence alone.
    if (total <= 0) return 0;
    // The product must fit an int, which with 32 bits limits the sum to 2,147,483.
    return WeightedIndex(prob, vx::Random::Range(0, total * 1000));
}

}  // namespace LUtils
