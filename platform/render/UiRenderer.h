#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vx {

class RenderTexture;
class UiDrawList;
struct RenderStats;

/// Draws the frame's UI draw list over the 3D frame with GLES 3: one draw call per batch, source-alpha
/// blending, no depth. Uploads UI textures (sprite and glyph atlases) on first use and again when their
/// revision changes. Lives inside the scene renderer's context, between its Init and Shutdown.
class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    /// Compiles the UI programs and makes the buffers (the context must be current); false with a
    /// reason when they do not build.
    bool Init(std::string& error);
    void Shutdown();
    /// Draws `list` into `framebuffer` of `width` x `height` pixels and counts its draw calls in `stats`.
    /// `targetTexture` gives the GL colour texture a camera drew into (raw images of 3D previews).
    void Draw(const UiDrawList& list, uint32_t framebuffer, int width, int height, RenderStats& stats,
              const std::function<uint32_t(const RenderTexture&)>& targetTexture);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace vx
