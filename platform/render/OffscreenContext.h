#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace vx {

/// A GLES 3 context with no window and a framebuffer of a given size to draw the frame into (headless
/// screenshots, rendering tests). The platform's part: one implementation per build in
/// platform/render/backends/<backend>/ (the desktop's: EGL surfaceless, the software rasterizer when there is
/// no GPU). Main thread only.
class OffscreenContext {
public:
    OffscreenContext();
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    /// Creates the context, makes it current and gives it a `width` x `height` framebuffer; false with a
    /// one-line reason when the platform cannot provide one.
    bool Create(int width, int height, std::string& error);
    /// Makes the context current again (after another context was used).
    bool MakeCurrent();
    /// Changes the framebuffer's size.
    void Resize(int width, int height);
    /// Releases the framebuffer and the context.
    void Destroy();

    bool Valid() const;
    uint32_t Framebuffer() const;
    int Width() const;
    int Height() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace vx
