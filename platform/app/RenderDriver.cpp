/*
 * Steps particles and trails in the render phase of a frame, then draws into the window's
 * framebuffer while one presents, or into an offscreen one on the last frame of a headless run
 * with a screenshot option. Hooks added at static initialisation bring control in through
 * OnRenderPhase and OnRunEnd, while the window calls SetPresenter, RequestCapture and
 * PresentFinal. All offscreen drawing goes through PrepareOffscreen, which must succeed before the
 * framebuffer is used. OnRenderPhase, PresentFinal and OnRunEnd share _screenshotDone, so the
 * picture asked for on the command line is attempted once a run.
 */
#include "platform/app/RenderDriver.h"

#include <vector>

#include "platform/app/App.h"
#include "platform/app/Screenshot.h"
#include "platform/core/Frame.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/TrailRenderer.h"

namespace vx {
namespace {

const bool s_installed = [] {
    Frame::Get().AddHook(FramePhase::Render, [] { RenderDriver::Get().OnRenderPhase(); });
    App::AddRunEndHook([](App&) { RenderDriver::Get().OnRunEnd(); });
    return true;
}();

// The picture the command line asked for is the run's output: a run that cannot write it has failed.
void ScreenshotFailed(const std::string& error) {
    Log::Error("screenshot: {}", error);
    App::Get().Fail("screenshot not written");
}

}  // namespace

RenderDriver& RenderDriver::Get() {
    static RenderDriver d;
    return d;
}

RenderDriver::RenderDriver() = default;
// Defined here because the header only forward-declares OffscreenContext, and unique_ptr needs the
// complete type to delete it.
RenderDriver::~RenderDriver() = default;

bool RenderDriver::HasOffscreenContext() const {
    return _offscreen && _offscreen->Valid();
}

void RenderDriver::SetPresenter(bool on, int width, int height) {
    _presenting = on;
    _width = width;
    _height = height;
}

void RenderDriver::RequestCapture(std::string file) {
    _captureFile = std::move(file);
}

// A negative limit means no time limit, so no frame counts as last. The 1e-9 absorbs rounding in
// the summed time: with a limit of 2, a clock at 1.9999999995 already ends the run.
bool RenderDriver::IsLastFrame() const {
    const AppOptions& o = App::Get().Options();
    // The same rule that ends the run after this frame (App::StepHeadless and the window loop).
    return o.seconds >= 0 && Time::RealTime() + 1e-9 >= o.seconds;
}

void RenderDriver::OnRenderPhase() {
    const float dt = Time::DeltaTime();
    const AppOptions& o = App::Get().Options();
    // Trails only draw, and so do particles' places; a headless run that draws nothing skips them (a
    // sixth of a race frame's work). Particles still live and die: one-shot effects remove themselves.
    const bool drawn = !o.headless || !o.screenshot.empty() || HasOffscreenContext();
    ParticleSystem::StepAll(dt, drawn);
    if (drawn) TrailRenderer::StepAll(dt);

    if (_presenting) {
        SceneRenderer::Get().Render(0, _width, _height);
        // The pixels are read here, inside the frame, because Window::StepFrame swaps buffers only
        // after Frame::Run returns.
        if (!o.screenshot.empty() && !_screenshotDone && IsLastFrame()) {
            std::string error;
            if (!SavePresented(o.screenshot, error)) ScreenshotFailed(error);
            _screenshotDone = true;
        }
        if (!_captureFile.empty()) {
            // The request is taken out before saving, so it is served once whether or not the
            // write succeeds. The clear is needed because a moved-from string has no guaranteed
            // content. Unlike the command line's picture, a failure here is only logged and the
            // run goes on.
            std::string error, file = std::move(_captureFile);
            _captureFile.clear();
            if (SavePresented(file, error))
                Log::Info("screenshot saved to {}", file);
            else
                Log::Error("screenshot: {}", error);
        }
        return;
    }
    if (o.headless && !o.screenshot.empty() && !_screenshotDone && IsLastFrame()) {
        // Set before the attempt, so a failed capture is not repeated and reported again by
        // OnRunEnd.
        _screenshotDone = true;
        std::string error;
        if (!CaptureOffscreen(o.screenshot, error)) ScreenshotFailed(error);
    }
}

// Reads framebuffer 0 as it stands, so a Render at the same size must come just before, with no
// swap in between.
bool RenderDriver::SavePresented(const std::string& file, std::string& error) {
    std::vector<uint8_t> rgba;
    SceneRenderer::Get().ReadPixels(0, _width, _height, rgba);
    return Screenshot::WritePng(file, _width, _height, rgba, error);
}

bool RenderDriver::PrepareOffscreen(int width, int height, std::string& error) {
    if (_presenting) {
        error = "a window is presenting; it owns the renderer";
        return false;
    }
    if (!_offscreen) _offscreen = std::make_unique<OffscreenContext>();
    if (!_offscreen->Create(width, height, error)) return false;
    // The context must be current before the renderer is touched, since Init creates its GL
    // objects in whichever context is current.
    if (!_offscreen->MakeCurrent()) {
        error = "cannot make the offscreen context current";
        return false;
    }
    SceneRenderer& r = SceneRenderer::Get();
    return r.Ready() || r.Init(error);
}

uint32_t RenderDriver::OffscreenFramebuffer() const {
    return _offscreen ? _offscreen->Framebuffer() : 0;
}

bool RenderDriver::CaptureOffscreen(const std::string& file, std::string& error) {
    const int w = Screen::Width(), h = Screen::Height();
    if (!PrepareOffscreen(w, h, error)) return false;
    SceneRenderer& r = SceneRenderer::Get();
    r.Render(_offscreen->Framebuffer(), w, h);
    std::vector<uint8_t> rgba;
    r.ReadPixels(_offscreen->Framebuffer(), w, h, rgba);
    return Screenshot::WritePng(file, w, h, rgba, error);
}

// Must run while the presenter is on and the renderer alive, which is why Window::End calls it
// first. It redraws the scene without stepping particles or trails.
void RenderDriver::PresentFinal() {
    const AppOptions& o = App::Get().Options();
    if (!_presenting || o.screenshot.empty() || _screenshotDone) return;
    _screenshotDone = true;
    SceneRenderer::Get().Render(0, _width, _height);
    std::string error;
    if (!SavePresented(o.screenshot, error)) ScreenshotFailed(error);
}

void RenderDriver::OnRunEnd() {
    const AppOptions& o = App::Get().Options();
    // A run that ended by another rule (races, the game quitting) still leaves its last frame.
    if (o.headless && !o.screenshot.empty() && !_screenshotDone) {
        _screenshotDone = true;
        std::string error;
        if (!CaptureOffscreen(o.screenshot, error)) ScreenshotFailed(error);
    }
    // Cleared so that a later run in the same process can save its own picture.
    _screenshotDone = false;
    ReleaseOffscreen();
}

void RenderDriver::ReleaseOffscreen() {
    if (!_offscreen) return;
    // The renderer goes before the context, because its GL objects can only be freed while the
    // context that holds them is current.
    if (_offscreen->MakeCurrent()) SceneRenderer::Get().Shutdown();
    _offscreen.reset();
}

}  // namespace vx
