// The browser's window: the page's canvas (web/index.html) with a WebGL 2 context and the page's events.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/app/WindowBackend.h"
#include "platform/app/WindowInput.h"

namespace vx {
namespace {

constexpr const char* CanvasId = "#canvas";
// A phone's canvas draws at its device pixel ratio up to 2 (a 2.625 phone then draws 2 pixels a CSS
// pixel), and never more than 2048 pixels on its long side: past that the picture gains little and a
// frame's fill costs more than a phone's GPU has in 16 ms.
constexpr double MaxPixelRatio = 2.0;
constexpr double MaxLongSide = 2048.0;

// clang-format off
EM_JS(void, vx_window_first_frame, (), { if (Module.onFirstFrame) Module.onFirstFrame(performance.now()); });
// clang-format on

WindowKey KeyOf(const char* code) {
    if (!std::strcmp(code, "Space")) return WindowKey::Space;
    if (!std::strcmp(code, "Enter") || !std::strcmp(code, "NumpadEnter")) return WindowKey::Enter;
    if (!std::strcmp(code, "Escape")) return WindowKey::Escape;
    return WindowKey::Other;
}

// One event of the page, kept until the window polls.
struct PageEvent {
    enum Kind { Resize, Key, MouseDown, MouseUp, MouseMove, FingerDown, FingerUp, FingerMove, Shown, Hidden };
    Kind kind;
    float x = 0, y = 0;
    long long id = 0;
    WindowKey key = WindowKey::Other;
};

// The page's canvas. The page's CSS lays it out (the viewport inside the safe area, or a centred portrait
// column on a wide window), so the game's surface has no insets of its own; the canvas's backing store
// follows its laid-out size at the capped pixel ratio. The browser shows each frame itself.
class HtmlWindow final : public WindowBackend {
public:
    bool Open(int width, int height, std::string& error) override;
    void PollEvents(WindowEvents& events) override;
    void Present() override {
        if (!_shown) vx_window_first_frame();
        _shown = true;
    }
    void WaitForEvent(int) override {}  // a frame of the browser's never blocks
    WindowSurface Surface() const override { return _surface; }
    bool IsFullscreen() const override {
        EmscriptenFullscreenChangeEvent s{};
        return emscripten_get_fullscreen_status(&s) == EMSCRIPTEN_RESULT_SUCCESS && s.isFullscreen;
    }
    void SetFullscreen(bool on) override {
        if (on)
            emscripten_request_fullscreen(CanvasId, EM_FALSE);
        else
            emscripten_exit_fullscreen();
    }
    // The page's listeners go; the context stays with the canvas, which keeps showing the last frame.
    void Close() override { emscripten_html5_remove_all_event_listeners(); }

private:
    void UpdateSize();
    void Push(PageEvent e) { _queue.push_back(e); }
    void Touches(const EmscriptenTouchEvent& e, int type);

    static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* self) {
        static_cast<HtmlWindow*>(self)->Push({PageEvent::Resize});
        return EM_FALSE;
    }
    static EM_BOOL OnOrientation(int, const EmscriptenOrientationChangeEvent*, void* self) {
        static_cast<HtmlWindow*>(self)->Push({PageEvent::Resize});
        return EM_FALSE;
    }
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        static_cast<HtmlWindow*>(self)->Touches(*e, type);
        return EM_TRUE;  // no mouse events made up from the touch, no scrolling or zooming of the page
    }
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
        const auto x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
        auto* w = static_cast<HtmlWindow*>(self);
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            w->Push({PageEvent::MouseMove, x, y});
            return EM_FALSE;
        }
        if (e->button != 0) return EM_FALSE;
        w->Push({type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PageEvent::MouseDown : PageEvent::MouseUp, x, y});
        return EM_TRUE;
    }
    static EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* self) {
        const WindowKey key = KeyOf(e->code);
        if (key == WindowKey::Other) return EM_FALSE;  // the browser keeps its own keys
        if (!e->repeat) static_cast<HtmlWindow*>(self)->Push({PageEvent::Key, 0, 0, 0, key});
        return EM_TRUE;
    }
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        // A hidden page is an app in the background: the game pauses; its return is the app's return.
        static_cast<HtmlWindow*>(self)->Push({e->hidden ? PageEvent::Hidden : PageEvent::Shown});
        return EM_FALSE;
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE _context = 0;
    WindowSurface _surface{540, 960, 1.f, {}};
    double _cssW = 540, _cssH = 960;
    std::vector<PageEvent> _queue;
    bool _shown = false;
};

void HtmlWindow::UpdateSize() {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size(CanvasId, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 || h < 1)
        return;
    const double scale = std::max(
        0.25, std::min({emscripten_get_device_pixel_ratio(), MaxPixelRatio, MaxLongSide / std::max(w, h)}));
    _cssW = w;
    _cssH = h;
    _surface.width = std::max(1, static_cast<int>(std::lround(w * scale)));
    _surface.height = std::max(1, static_cast<int>(std::lround(h * scale)));
    _surface.pixelsPerPoint = static_cast<float>(scale);
    emscripten_set_canvas_element_size(CanvasId, _surface.width, _surface.height);
}

void HtmlWindow::Touches(const EmscriptenTouchEvent& e, int type) {
    for (int i = 0; i < e.numTouches; ++i) {
        const EmscriptenTouchPoint& t = e.touches[i];
        if (!t.isChanged) continue;
        const PageEvent::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHMOVE    ? PageEvent::FingerMove
                                     : type == EMSCRIPTEN_EVENT_TOUCHSTART ? PageEvent::FingerDown
                                                                           : PageEvent::FingerUp;
        Push({kind, static_cast<float>(t.targetX / _cssW), static_cast<float>(t.targetY / _cssH),
              t.identifier});
    }
}

bool HtmlWindow::Open(int, int, std::string& error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.alpha = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    if (!_context) _context = emscripten_webgl_create_context(CanvasId, &attrs);
    if (_context <= 0) {
        _context = 0;
        error = "this browser has no WebGL 2";
        return false;
    }
    emscripten_webgl_make_context_current(_context);
    UpdateSize();
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResize);
    emscripten_set_orientationchange_callback(this, EM_FALSE, OnOrientation);
    emscripten_set_touchstart_callback(CanvasId, this, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(CanvasId, this, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(CanvasId, this, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(CanvasId, this, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(CanvasId, this, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(CanvasId, this, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(CanvasId, this, EM_FALSE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    _shown = false;
    return true;
}

void HtmlWindow::PollEvents(WindowEvents& events) {
    std::vector<PageEvent> queue;
    queue.swap(_queue);
    WindowInput& in = events.Input();
    for (const PageEvent& e : queue) {
        switch (e.kind) {
            case PageEvent::Resize:
                UpdateSize();
                events.Resized();
                break;
            case PageEvent::Key:
                in.Key(e.key);
                break;
            case PageEvent::MouseDown:
            case PageEvent::MouseUp:
                in.MouseButton(e.kind == PageEvent::MouseDown, e.x, e.y);
                break;
            case PageEvent::MouseMove:
                in.MouseMove(e.x, e.y);
                break;
            case PageEvent::FingerDown:
            case PageEvent::FingerUp:
                in.Finger(e.kind == PageEvent::FingerDown, e.id, e.x, e.y);
                break;
            case PageEvent::FingerMove:
                in.FingerMove(e.id, e.x, e.y);
                break;
            case PageEvent::Shown:
            case PageEvent::Hidden:
                in.Focus(e.kind == PageEvent::Shown);
                break;
        }
    }
}

}  // namespace

std::unique_ptr<WindowBackend> MakeWindowBackend() {
    return std::make_unique<HtmlWindow>();
}

}  // namespace vx
