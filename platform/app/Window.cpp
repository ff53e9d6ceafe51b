#include "platform/app/Window.h"

#include <chrono>

#include "platform/app/App.h"
#include "platform/app/RenderDriver.h"
#include "platform/app/Screenshot.h"
#include "platform/app/SdlLibrary.h"
#include "platform/app/WindowInput.h"
#include "platform/core/Engine.h"
#include "platform/core/Frame.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Input.h"

namespace vx {
namespace {

constexpr int DefaultWidth = 540, DefaultHeight = 960;

const bool s_registered = [] {
    App::SetWindowBackend([](App& app) { return Window::Get().Run(app); });
    return true;
}();

using Clock = std::chrono::steady_clock;

// SDL, loaded by the first Open(); everything below that calls it runs only while a window is open.
const SdlLibrary* s_sdl = nullptr;
const SdlLibrary& Sdl() {
    return *s_sdl;
}

}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_GameController* pad = nullptr;
    int drawableW = DefaultWidth, drawableH = DefaultHeight;
    WindowInput input;
    Clock::time_point runStart, lastFrame;
    bool firstShown = false;

    void UpdateSize() {
        int ww = 0, wh = 0;
        Sdl().GetWindowSize(window, &ww, &wh);
        Sdl().GL_GetDrawableSize(window, &drawableW, &drawableH);
        const float scale = ww > 0 ? static_cast<float>(drawableW) / static_cast<float>(ww) : 1.f;
        Screen::SetSize(drawableW, drawableH, scale);
        input.SetSurface(drawableW, drawableH, scale);
        RenderDriver::Get().SetPresenter(true, drawableW, drawableH);
    }
    void Handle(App& app, const SDL_Event& e);
};

namespace {

WindowKey KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_SPACE:
            return WindowKey::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return WindowKey::Enter;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return WindowKey::Escape;
        case SDLK_F11:
            return WindowKey::F11;
        case SDLK_F12:
            return WindowKey::F12;
        default:
            return WindowKey::Other;
    }
}

}  // namespace

// One window event: closing quits, size and focus changes reach the app, devices become input.
void Window::Impl::Handle(App& app, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            app.Quit("closed");
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.Focus(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.Focus(true);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            input.Focus(false);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            input.Focus(true);
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat) input.Key(KeyOf(e.key.keysym.sym));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                input.MouseButton(e.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(e.button.x),
                                  static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                input.MouseMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_FINGERMOTION:
            input.FingerMove(static_cast<long long>(e.tfinger.fingerId), e.tfinger.x, e.tfinger.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
            input.Finger(e.type == SDL_FINGERDOWN, static_cast<long long>(e.tfinger.fingerId), e.tfinger.x,
                         e.tfinger.y);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (!pad) pad = Sdl().GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad && Sdl().JoystickInstanceID(Sdl().GameControllerGetJoystick(pad)) == e.cdevice.which) {
                Sdl().GameControllerClose(pad);
                pad = nullptr;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) input.PadA();
            break;
        default:
            break;
    }
}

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
        RenderDriver::Get().RequestCapture(Screenshot::NextFile(App::Get().DataDir()).string());
    };
    in.OnBack.Add([this] { OnBack.Raise(); });
}
Window::~Window() = default;

bool Window::IsOpen() const {
    return _impl->window != nullptr;
}

bool Window::IsFullscreen() const {
    return _impl->window && (Sdl().GetWindowFlags(_impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::SetFullscreen(bool on) {
    if (!_impl->window) return;
    Sdl().SetWindowFullscreen(_impl->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    _impl->UpdateSize();
}

int Window::Run(App& app) {
    _impl->runStart = Clock::now();
    if (!Open()) return 1;
    while (!app.QuitRequested()) {
        PollEvents(app);
        if (app.QuitRequested()) break;
        StepFrame(app);
    }
    Close();
    return 0;
}

bool Window::Open() {
    Impl& s = *_impl;
    std::string loadError;
    s_sdl = SdlLibrary::Load(loadError);
    if (!s_sdl) {
        Log::Error("cannot open a window: {}", loadError);
        return false;
    }
    Sdl().SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");  // GLES through EGL where the platform offers it
    Sdl().SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Sdl().SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    RenderDriver::Get().ReleaseOffscreen();  // the window's context takes over the renderer
    if (Sdl().Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Error("cannot open a window: {} (run with --headless where there is no display)",
                   Sdl().GetError());
        return false;
    }
    Sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    Sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    Sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    Sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // After the attributes: they decide which GL library the platform loads (EGL for GLES).
    // The GL driver is loaded once for the whole run and never unloaded (nor is SDL video shut down):
    // unloading it loses track of memory the driver still holds.
    static const bool glLoaded = Sdl().GL_LoadLibrary(nullptr) == 0;
    if (!glLoaded) Log::Warn("cannot load the GL library: {}", Sdl().GetError());
    s.window = Sdl().CreateWindow("Vexalune", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  App::Get().Options().width, App::Get().Options().height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (s.window) s.context = Sdl().GL_CreateContext(s.window);
    std::string error;
    if (!s.window || !s.context || !SceneRenderer::Get().Init(error)) {
        Log::Error("cannot open a window: {}", s.context ? error : std::string(Sdl().GetError()));
        if (s.context) Sdl().GL_DeleteContext(s.context);
        if (s.window) Sdl().DestroyWindow(s.window);
        s.context = nullptr;
        s.window = nullptr;
        return false;
    }
    if (Sdl().GL_SetSwapInterval(1) != 0) Log::Warn("no vsync: {}", Sdl().GetError());
    s.UpdateSize();
    s.lastFrame = Clock::now();
    s.firstShown = false;
    return true;
}

void Window::PollEvents(App& app) {
    if (!_impl->window) return;
    SDL_Event e;
    while (Sdl().PollEvent(&e)) _impl->Handle(app, e);
}

void Window::StepFrame(App& app) {
    Impl& s = *_impl;
    const Clock::time_point now = Clock::now();
    if (s.input.Paused()) {
        // In the background the game stands still; the time away does not count as a frame.
        Sdl().WaitEventTimeout(nullptr, 100);
        s.lastFrame = Clock::now();
        return;
    }
    const double delta = std::chrono::duration<double>(now - s.lastFrame).count();
    s.lastFrame = now;
    Frame::Get().Run(delta);
    Sdl().GL_SwapWindow(s.window);
    if (!s.firstShown) {
        s.firstShown = true;
        _firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - s.runStart).count();
        Log::Info("window: {}x{} pixels, first frame shown after {:.1f} ms", s.drawableW, s.drawableH,
                  _firstFrameMs);
    }
    const AppOptions& o = app.Options();
    if (o.seconds >= 0 && Time::RealTime() + 1e-9 >= o.seconds) app.Quit("seconds");
}

void Window::Close() {
    Impl& s = *_impl;
    if (!s.window) return;
    RenderDriver::Get().PresentFinal();
    RenderDriver::Get().SetPresenter(false);
    SceneRenderer::Get().Shutdown();
    if (s.pad) Sdl().GameControllerClose(s.pad);
    Sdl().GL_DeleteContext(s.context);
    Sdl().DestroyWindow(s.window);
    // The GL driver stays loaded until the process ends (see Open); the rest of SDL closes.
    Sdl().QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    s.window = nullptr;
    s.context = nullptr;
    s.pad = nullptr;
    if (s.input.Paused()) s.input.Focus(true);
}

}  // namespace vx
