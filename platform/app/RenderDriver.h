#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vx {

class OffscreenContext;

/// The render phase of every frame: steps particles, trails and blob shadows (always, headless too), then
/// draws when there is somewhere to draw: the window's surface while a window presents, or an offscreen
/// frame when a headless run was asked for a screenshot (only then is a graphics context created).
class RenderDriver {
public:
    static RenderDriver& Get();

    /// A window draws each frame into its default framebuffer of the given size (pixels).
    void SetPresenter(bool on, int width = 0, int height = 0);
    bool Presenting() const { return _presenting; }
    /// Saves the next presented frame to `file` (F12).
    void RequestCapture(std::string file);

    /// Renders the current scene offscreen at the screen's size and writes it to `file` as PNG; false
    /// with a reason when there is no offscreen context or the file cannot be written.
    bool CaptureOffscreen(const std::string& file, std::string& error);
    /// The frame phase hook (installed once at start-up).
    void OnRenderPhase();
    /// A closing window: saves the pending --screenshot from one more drawn frame, if not saved yet.
    void PresentFinal();
    /// Makes the offscreen context current with a `width` x `height` frame and the renderer ready in it
    /// (created on first use); false with a reason when there is none.
    bool PrepareOffscreen(int width, int height, std::string& error);
    /// The offscreen frame's framebuffer (valid after PrepareOffscreen).
    uint32_t OffscreenFramebuffer() const;
    /// Ends the run: the pending --screenshot of a headless run, then the offscreen context goes.
    void OnRunEnd();
    /// Releases the offscreen context, if any.
    void ReleaseOffscreen();
    /// True once an offscreen context exists (tests check that plain headless runs never make one).
    bool HasOffscreenContext() const;

private:
    RenderDriver();
    ~RenderDriver();
    bool IsLastFrame() const;
    bool SavePresented(const std::string& file, std::string& error);
    bool _presenting = false;
    int _width = 0, _height = 0;
    std::string _captureFile;
    bool _screenshotDone = false;
    std::unique_ptr<OffscreenContext> _offscreen;
};

}  // namespace vx
