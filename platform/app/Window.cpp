/*
 * Runs the game's window from opening to closing, around a backend that supplies the surface,
 * events and buffer swap. App drives it through the three functions registered at static
 * initialisation: Begin, then Step until it returns false, then End. Step polls events, which
 * reach Impl as WindowEvents, then runs one engine frame with the real time elapsed and presents
 * it. Impl holds the state these calls share and spreads each new surface size to the parts that
 * depend on it.
 */
#include "platform/app/Window.h"

#include <chrono>

#include "platform/app/App.h"
#include "platform/app/RenderDriver.h"
#include "platform/app/Screenshot.h"
#include "platform/app/WindowBackend.h"
#include "platform/app/WindowInput.h"
#include "platform/core/Frame.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"

namespace vx {
namespace {

const bool s_registered = [] {
    App::SetWindowDriver({[](App& app) { return Window::Get().Begin(app); },
                          [](App& app) { return Window::Get().Step(app); },
                          [](App&) { Window::Get().End(); }});
    return true;
}();

using Clock = std::chrono::steady_clock;

}  // namespace

struct Window::Impl final : WindowEvents {
    std::unique_ptr<WindowBackend> backend = MakeWindowBackend();
    bool open = false;
    App* app = nullptr;
    WindowSurface surface{540, 960, 1.f, {}};
    WindowInput input;
    Clock::time_point runStart, lastFrame;
    bool firstShown = false;

    // The one place where a size change is passed on, so that layout, pointer coordinates and the
    // drawn frame agree. It also turns presenting on in RenderDriver, so it belongs to an open
    // window.
    void UpdateSize() {
        surface = backend->Surface();
        Screen::SetSize(surface.width, surface.height, surface.pixelsPerPoint);
        Screen::SetSafeInsets(surface.safe.left, surface.safe.top, surface.safe.right, surface.safe.bottom);
        input.SetSurface(surface.width, surface.height, surface.pixelsPerPoint);
        RenderDriver::Get().SetPresenter(true, surface.width, surface.height);
    }
    WindowInput& Input() override { return input; }
    void Closed() override {
        // Only asks to quit: Step sees the request right after polling and returns false without
        // another frame, and End does the closing.
        if (app) app->Quit("closed");
    }
    void Resized() override { UpdateSize(); }
};

Window& Window::Get() {
    static Window w;
    return w;
}

Window::Window() : _impl(std::make_unique<Impl>()) {
    Wire();
}

void Window::Wire() {
    WindowInput& in = _impl->input;
    in.onToggleFullscreen = [this] { SetFullscreen(!IsFullscreen()); };
    in.onScreenshot = [] {
        // Only files a request. The picture is taken in the next frame drawn, when there are fresh
        // pixels to read.
        RenderDriver::Get().RequestCapture(Screenshot::NextFile(App::Get().DataDir()).string());
    };
    in.OnBack.Add([this] { OnBack.Raise(); });
}
Window::~Window() = default;

void Window::SetBackend(std::unique_ptr<WindowBackend> backend) {
    if (_impl->open || !backend) return;
    _impl->backend = std::move(backend);
}

bool Window::IsOpen() const {
    return _impl->open;
}

bool Window::IsFullscreen() const {
    return _impl->open && _impl->backend->IsFullscreen();
}

void Window::SetFullscreen(bool on) {
    if (!_impl->open) return;
    _impl->backend->SetFullscreen(on);
    // Applies the surface as it is now. If the platform switches later, its Resized event brings
    // the final size through the same path.
    _impl->UpdateSize();
}

bool Window::Begin(App& app) {
    Impl& s = *_impl;
    s.runStart = Clock::now();
    s.app = &app;
    RenderDriver::Get().ReleaseOffscreen();  // the window's context takes over the renderer
    std::string error;
    if (!s.backend->Open(app.Options().width, app.Options().height, error)) {
        // No display is said as it is; any other reason is why this window cannot open.
        if (error.starts_with(NoDisplay))
            Log::Error("{}", error);
        else
            Log::Error("cannot open a window: {}", error);
        return false;
    }
    // Needs the context that Open has just made current. On failure the backend is closed again,
    // and since open is still false, End would do nothing.
    if (!SceneRenderer::Get().Init(error)) {
        Log::Error("cannot open a window: {}", error);
        s.backend->Close();
        return false;
    }
    s.open = true;
    s.UpdateSize();
    // Taken after the set-up, so the time spent opening does not end up in the first frame's
    // delta.
    s.lastFrame = Clock::now();
    s.firstShown = false;
    return true;
}

bool Window::Step(App& app) {
    if (_impl->open) _impl->backend->PollEvents(*_impl);
    // Catches a quit that came with the events just polled; the check after StepFrame catches one
    // raised by the frame itself.
    if (app.QuitRequested()) return false;
    StepFrame(app);
    return !app.QuitRequested();
}

void Window::StepFrame(App& app) {
    Impl& s = *_impl;
    const Clock::time_point now = Clock::now();
    if (s.input.Paused()) {
        // In the background the game stands still; the time away does not count as a frame.
        s.backend->WaitForEvent(100);
        // Read again after the wait: the earlier reading would add up to 100 ms of pause to the
        // first frame after resuming.
        s.lastFrame = Clock::now();
        return;
    }
    const double delta = std::chrono::duration<double>(now - s.lastFrame).count();
    s.lastFrame = now;
    Frame::Get().Run(delta);
    s.backend->Present();
    if (!s.firstShown) {
        s.firstShown = true;
        _firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - s.runStart).count();
        Log::Info("window: {}x{} pixels, first frame shown after {:.1f} ms", s.surface.width,
                  s.surface.height, _firstFrameMs);
    }
    const AppOptions& o = app.Options();
    // Must match RenderDriver::IsLastFrame, tolerance included: that test picks the frame to save,
    // this one ends the run after it.
    if (o.seconds >= 0 && Time::RealTime() + 1e-9 >= o.seconds) app.Quit("seconds");
}

// The order matters: the last picture needs presenter and renderer, the renderer's shutdown needs
// the context, and the backend closes that context last. Without an open window it does nothing,
// so a repeated call is harmless.
void Window::End() {
    Impl& s = *_impl;
    if (!s.open) return;
    RenderDriver::Get().PresentFinal();
    RenderDriver::Get().SetPresenter(false);
    SceneRenderer::Get().Shutdown();
    s.backend->Close();
    s.open = false;
    s.app = nullptr;
    // Undoes a pause left by lost focus, so that engine and audio do not stay paused once the
    // window is gone.
    if (s.input.Paused()) s.input.Focus(true);
}

}  // namespace vx
