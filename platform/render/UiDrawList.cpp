/*
 * Builds one vertex array and one index array in draw order, and cuts the indices into batches
 * that each share one state. Quad, Triangles and Append write their geometry first and then call
 * Extend, which either lengthens the last batch or opens a new one.
 */
#include "platform/render/UiDrawList.h"

namespace vx {

void UiDrawList::Clear() {
    _clip = glm::ivec4(0);
    _vertices.clear();
    _indices.clear();
    _batches.clear();
}

void UiDrawList::Extend(const UiBatchState& given, uint32_t indexCount) {
    UiBatchState state = given;
    state.clip = _clip;
    // The new indices are already in the array, so a batch starts indexCount back from its end:
    // with 12 stored, 6 of them just added, at 6.
    if (_batches.empty() || !(_batches.back().state == state))
        _batches.push_back(UiBatch{state, uint32_t(_indices.size() - indexCount), 0});
    _batches.back().indexCount += indexCount;
}

void UiDrawList::Quad(const UiBatchState& state, const glm::vec2 (&pos)[4], const glm::vec2 (&uv)[4],
                      uint32_t rgba) {
    // Grown once and written in place: quads are the bulk of every UI frame.
    const size_t vb = _vertices.size(), ib = _indices.size();
    const auto base = uint32_t(vb);
    _vertices.resize(vb + 4);
    _indices.resize(ib + 6);
    UiVertex* v = _vertices.data() + vb;
    for (int i = 0; i < 4; ++i) v[i] = UiVertex{pos[i], uv[i], rgba};
    uint32_t* x = _indices.data() + ib;
    x[0] = base;
    x[1] = base + 1;
    x[2] = base + 2;
    x[3] = base;
    x[4] = base + 2;
    x[5] = base + 3;
    Extend(state, 6);
}

void UiDrawList::Triangles(const UiBatchState& state, std::span<const UiVertex> vertices,
                           std::span<const uint32_t> indices) {
    const auto base = uint32_t(_vertices.size());
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    for (uint32_t i : indices) _indices.push_back(base + i);
    Extend(state, uint32_t(indices.size()));
}

void UiDrawList::Append(const UiDrawList& other, float alpha) {
    const auto base = uint32_t(_vertices.size());
    const float k = alpha < 0.f ? 0.f : alpha > 1.f ? 1.f : alpha;
    for (UiVertex v : other._vertices) {
        // Rounds to nearest: alpha 255 at k 0.5 gives 128.
        const auto a = uint32_t(float(v.rgba >> 24) * k + 0.5f);
        v.rgba = (v.rgba & 0x00ffffffu) | a << 24;
        _vertices.push_back(v);
    }
    const glm::ivec4 clip = _clip;
    for (const UiBatch& b : other._batches) {
        for (uint32_t i = 0; i < b.indexCount; ++i)
            _indices.push_back(base + other._indices[b.firstIndex + i]);
        // Extend replaces the clip in the state with _clip, so each batch's own clip goes there
        // first; the caller's is put back after the loop.
        _clip = b.state.clip;
        Extend(b.state, b.indexCount);
    }
    _clip = clip;
}

}  // namespace vx
