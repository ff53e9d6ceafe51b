#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "platform/render/UiVertex.h"

namespace vx {

class Material;
class RenderTexture;
class UiTexture;

/// What one run of UI triangles samples and how it shades: a UI texture (sprite or glyph atlas), a render
/// texture (raw image of a 3D preview), or none (plain colour); `material` null draws normally, the
/// shared gray material ("Materials/UIGray") draws in grayscale.
struct UiBatchState {
    const UiTexture* texture = nullptr;
    const RenderTexture* renderTexture = nullptr;
    const Material* material = nullptr;
    /// Screen pixels the triangles are clipped to (x, y from the top left, width, height); a width of 0
    /// clips nothing. Set by the draw list from the masks above the graphic.
    glm::ivec4 clip{0};
    bool operator==(const UiBatchState&) const = default;
};

/// A run of indexed triangles with one state.
struct UiBatch {
    UiBatchState state;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

/// The UI of one frame as triangles in draw order (back to front), merged into batches while the state
/// stays the same. Built by the UI system after layout, drawn by the renderer after the 3D cameras. Keeps
/// its capacity across frames, so a steady frame allocates nothing.
class UiDrawList {
public:
    void Clear();
    /// The clip rectangle of the quads and triangles added from now on (see UiBatchState::clip).
    void SetClip(const glm::ivec4& clip) { _clip = clip; }
    /// Adds a quad: corners in screen pixels and texture coordinates in the order bottom-left, top-left,
    /// top-right, bottom-right of the element; one colour for all four corners.
    void Quad(const UiBatchState& state, const glm::vec2 (&pos)[4], const glm::vec2 (&uv)[4], uint32_t rgba);
    /// Adds triangles (radial fills): `vertices` and `indices` relative to the first added vertex.
    void Triangles(const UiBatchState& state, std::span<const UiVertex> vertices,
                   std::span<const uint32_t> indices);
    /// Adds everything of `other` on top, in its order and with its clips, its colours' alpha times
    /// `alpha` (0..1).
    void Append(const UiDrawList& other, float alpha);

    std::span<const UiVertex> Vertices() const { return _vertices; }
    std::span<const uint32_t> Indices() const { return _indices; }
    std::span<const UiBatch> Batches() const { return _batches; }

private:
    void Extend(const UiBatchState& state, uint32_t indexCount);
    std::vector<UiVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<UiBatch> _batches;
    glm::ivec4 _clip{0};
};

}  // namespace vx
