// The browser's window: the page's canvas with a WebGL 2 context, its events, and frames on the browser's
// animation clock. The same Window as the desktop's (platform/app/Window.h); scripts/web builds this file
// in place of platform/app/Window.cpp.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/app/App.h"
#include "platform/app/Frame.h"
#include "platform/app/RenderDriver.h"
#include "platform/app/Window.h"
#include "platform/app/WindowInput.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/web/WebPage.h"

namespace vx {
namespace {

constexpr const char* CanvasId = "#canvas";
// A phone's canvas draws at its device pixel ratio up to 2 (a 2.625 phone then draws 2 pixels a CSS
// pixel), and never more than 2048 pixels on its long side: past that the picture gains little and a
// frame's fill costs more than a phone's GPU has in 16 ms.
constexpr double MaxPixelRatio = 2.0;
constexpr double MaxLongSide = 2048.0;

const bool s_registered = [] {
    App::SetWindowBackend([](App& app) { return Window::Get().Run(app); });
    return true;
}();

WindowKey KeyOf(const char* code) {
    if (!std::strcmp(code, "Space")) return WindowKey::Space;
    if (!std::strcmp(code, "Enter") || !std::strcmp(code, "NumpadEnter")) return WindowKey::Enter;
    if (!std::strcmp(code, "Escape")) return WindowKey::Escape;
    return WindowKey::Other;
}

}  // namespace

struct Window::Impl {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    int drawableW = 540, drawableH = 960;
    double cssW = 540, cssH = 960;
    WindowInput input;
    double runStart = 0, lastFrame = 0;
    bool firstShown = false;
    App* app = nullptr;

    // The canvas's backing store follows its laid-out size (the page's CSS places it: the viewport, or
    // a centred portrait column on a wide window) at the capped pixel ratio.
    void UpdateSize() {
        double w = 0, h = 0;
        if (emscripten_get_element_css_size(CanvasId, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 || h < 1)
            return;
        const double ratio =
            std::min({emscripten_get_device_pixel_ratio(), MaxPixelRatio, MaxLongSide / std::max(w, h)});
        const double scale = std::max(ratio, 0.25);
        cssW = w;
        cssH = h;
        drawableW = std::max(1, static_cast<int>(std::lround(w * scale)));
        drawableH = std::max(1, static_cast<int>(std::lround(h * scale)));
        emscripten_set_canvas_element_size(CanvasId, drawableW, drawableH);
        Screen::SetSize(drawableW, drawableH, static_cast<float>(scale));
        input.SetSurface(drawableW, drawableH, static_cast<float>(scale));
        RenderDriver::Get().SetPresenter(true, drawableW, drawableH);
    }

    void Touches(const EmscriptenTouchEvent& e, int type) {
        for (int i = 0; i < e.numTouches; ++i) {
            const EmscriptenTouchPoint& t = e.touches[i];
            if (!t.isChanged) continue;
            const float x = static_cast<float>(t.targetX / cssW), y = static_cast<float>(t.targetY / cssH);
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
                input.FingerMove(t.identifier, x, y);
            else
                input.Finger(type == EMSCRIPTEN_EVENT_TOUCHSTART, t.identifier, x, y);
        }
    }

    void Step();

    // The browser's callbacks, each with the window's state as its user data.
    static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* impl) {
        static_cast<Impl*>(impl)->UpdateSize();
        return EM_FALSE;
    }

    static EM_BOOL OnOrientation(int, const EmscriptenOrientationChangeEvent*, void* impl) {
        static_cast<Impl*>(impl)->UpdateSize();
        return EM_FALSE;
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* impl) {
        static_cast<Impl*>(impl)->Touches(*e, type);
        return EM_TRUE;  // no mouse events made up from the touch, no scrolling or zooming of the page
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* impl) {
        WindowInput& in = static_cast<Impl*>(impl)->input;
        const auto x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            in.MouseMove(x, y);
            return EM_FALSE;
        }
        if (e->button != 0) return EM_FALSE;
        in.MouseButton(type == EMSCRIPTEN_EVENT_MOUSEDOWN, x, y);
        return EM_TRUE;
    }

    static EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* impl) {
        const WindowKey key = KeyOf(e->code);
        if (key == WindowKey::Other) return EM_FALSE;  // the browser keeps its own keys
        if (!e->repeat) static_cast<Impl*>(impl)->input.Key(key);
        return EM_TRUE;
    }

    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* impl) {
        // A hidden page is an app in the background: the game pauses; its return is the app's return.
        static_cast<Impl*>(impl)->input.Focus(!e->hidden);
        return EM_FALSE;
    }

    static void StepFrame(void* impl) { static_cast<Impl*>(impl)->Step(); }
};

Window& Window::Get() {
    static Window w;
    return w;
}

Window::Window() : _impl(std::make_unique<Impl>()) {
    Wire();
}

Window::~Window() = default;

void Window::Wire() {
    _impl->input.OnBack.Add([this] { OnBack.Raise(); });
    // Full screen and screenshots are the browser's own (its menu); F11 and F12 stay with it.
}

bool Window::IsOpen() const {
    return _impl->context != 0;
}

bool Window::IsFullscreen() const {
    EmscriptenFullscreenChangeEvent s{};
    return emscripten_get_fullscreen_status(&s) == EMSCRIPTEN_RESULT_SUCCESS && s.isFullscreen;
}

void Window::SetFullscreen(bool on) {
    if (on)
        emscripten_request_fullscreen(CanvasId, EM_FALSE);
    else
        emscripten_exit_fullscreen();
}

int Window::Run(App& app) {
    Impl& s = *_impl;
    s.app = &app;
    s.runStart = WebPage::NavigationMs();
    if (!Open()) return 1;
    // The browser calls each frame when it paints (requestAnimationFrame); Run never returns to its
    // caller, and the last frame ends the run itself (Impl::Step).
    emscripten_set_main_loop_arg(Impl::StepFrame, &s, 0, EM_TRUE);
    return 0;
}

bool Window::Open() {
    Impl& s = *_impl;
    RenderDriver::Get().ReleaseOffscreen();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.alpha = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    s.context = emscripten_webgl_create_context(CanvasId, &attrs);
    if (s.context <= 0) {
        Log::Error("cannot open a window: this browser has no WebGL 2");
        s.context = 0;
        return false;
    }
    emscripten_webgl_make_context_current(s.context);
    std::string error;
    if (!SceneRenderer::Get().Init(error)) {
        Log::Error("cannot open a window: {}", error);
        emscripten_webgl_destroy_context(s.context);
        s.context = 0;
        return false;
    }
    s.UpdateSize();
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &s, EM_FALSE, Impl::OnResize);
    emscripten_set_orientationchange_callback(&s, EM_FALSE, Impl::OnOrientation);
    emscripten_set_touchstart_callback(CanvasId, &s, EM_FALSE, Impl::OnTouch);
    emscripten_set_touchend_callback(CanvasId, &s, EM_FALSE, Impl::OnTouch);
    emscripten_set_touchcancel_callback(CanvasId, &s, EM_FALSE, Impl::OnTouch);
    emscripten_set_touchmove_callback(CanvasId, &s, EM_FALSE, Impl::OnTouch);
    emscripten_set_mousedown_callback(CanvasId, &s, EM_FALSE, Impl::OnMouse);
    emscripten_set_mouseup_callback(CanvasId, &s, EM_FALSE, Impl::OnMouse);
    emscripten_set_mousemove_callback(CanvasId, &s, EM_FALSE, Impl::OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &s, EM_FALSE, Impl::OnKey);
    emscripten_set_visibilitychange_callback(&s, EM_FALSE, Impl::OnVisibility);
    s.lastFrame = emscripten_get_now();
    s.firstShown = false;
    return true;
}

void Window::PollEvents(App&) {
    // The browser hands each event to its callback between frames.
}

void Window::StepFrame(App& app) {
    Impl& s = *_impl;
    const double now = emscripten_get_now();
    if (s.input.Paused()) {
        // In the background the game stands still; the time away does not count as a frame.
        s.lastFrame = now;
        return;
    }
    const double delta = (now - s.lastFrame) / 1000.0;
    s.lastFrame = now;
    Frame::Get().Run(delta);
    WebPage::PersistSaves();  // a purchase of this frame is stored before the next one
    if (!s.firstShown) {
        s.firstShown = true;
        _firstFrameMs = WebPage::NavigationMs() - s.runStart;
        Log::Info("window: {}x{} pixels, first frame after {:.1f} ms", s.drawableW, s.drawableH,
                  _firstFrameMs);
        WebPage::FirstFrame();
    }
    const AppOptions& o = app.Options();
    if (o.seconds >= 0 && Time::RealTime() + 1e-9 >= o.seconds) app.Quit("seconds");
}

void Window::Impl::Step() {
    App& a = *app;
    if (!a.QuitRequested()) Window::Get().StepFrame(a);
    if (!a.QuitRequested()) return;
    // The run is over (--seconds, --races): the page keeps showing the last frame (the canvas and its
    // context stay) and hears the exit code.
    emscripten_cancel_main_loop();
    emscripten_html5_remove_all_event_listeners();
    a.Shutdown();
    WebPage::PersistSaves();
    WebPage::Quit(a.Failed() ? 1 : 0);
}

void Window::Close() {
    Impl& s = *_impl;
    if (!s.context) return;
    RenderDriver::Get().SetPresenter(false);
    SceneRenderer::Get().Shutdown();
    emscripten_html5_remove_all_event_listeners();
    emscripten_webgl_destroy_context(s.context);
    s.context = 0;
    if (s.input.Paused()) s.input.Focus(true);
}

}  // namespace vx
