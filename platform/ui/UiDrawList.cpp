/*
 * Collects quads and meshes in one vertex and index array, starting a new batch when the state
 * differs from the last one.
 */
#include "platform/ui/UiDrawList.h"

namespace vx {

void UiDrawList::Clear() {
    _vertices.clear();
    _indices.clear();
    _batches.clear();
}

// Call after appending the indices: with 18 stored, 6 of them new, a new batch starts at 12.
void UiDrawList::Extend(const UiBatchState& state, uint32_t indexCount) {
    if (_batches.empty() || !(_batches.back().state == state))
        _batches.push_back(UiBatch{state, uint32_t(_indices.size() - indexCount), 0});
    _batches.back().indexCount += indexCount;
}

void UiDrawList::Quad(const UiBatchState& state, const glm::vec2 (&pos)[4], const glm::vec2 (&uv)[4],
                      uint32_t rgba) {
    const auto base = uint32_t(_vertices.size());
    for (int i = 0; i < 4; ++i) _vertices.push_back(UiVertex{pos[i], uv[i], rgba});
    // Two triangles share corners 0 and 2, so corners must go round the quad; after 8 vertices
    // they are 8, 9, 10 and 8, 10, 11.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) _indices.push_back(base + i);
    Extend(state, 6);
}

void UiDrawList::Triangles(const UiBatchState& state, std::span<const UiVertex> vertices,
                           std::span<const uint32_t> indices) {
    const auto base = uint32_t(_vertices.size());
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    for (uint32_t i : indices) _indices.push_back(base + i);
    Extend(state, uint32_t(indices.size()));
}

}  // namespace vx
