#include "platform/app/Window.h"

#include <SDL.h>

#include <chrono>

#include "platform/app/App.h"
#include "platform/app/Frame.h"
#include "platform/app/Input.h"
#include "platform/app/RenderDriver.h"
#include "platform/app/Screenshot.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"

namespace vx {
namespace {

constexpr int DefaultWidth = 540, DefaultHeight = 960;

const bool g_registered = [] {
    App::SetWindowBackend([](App& app) { return Window::Get().Run(app); });
    return true;
}();

using Clock = std::chrono::steady_clock;

}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_GameController* pad = nullptr;
    int drawableW = DefaultWidth, drawableH = DefaultHeight;
    float scale = 1.f;  // drawable pixels per window point
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    bool paused = false;

    void UpdateSize() {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        scale = ww > 0 ? static_cast<float>(drawableW) / static_cast<float>(ww) : 1.f;
        Screen::SetSize(drawableW, drawableH, scale);
        Input::Get().screenWidth = static_cast<float>(drawableW);
        Input::Get().screenHeight = static_cast<float>(drawableH);
        RenderDriver::Get().SetPresenter(true, drawableW, drawableH);
    }
    void Pause(bool on) {
        if (paused == on) return;
        paused = on;
        Engine::Get().AppPause(on);
    }
    void Tap() { Input::Get().QueueTap(drawableW * 0.5f, drawableH * 0.5f); }
    void Pointer(PointerType type, float x, float y) { Input::Get().Queue({type, x, y, {}}); }
};

Window& Window::Get() {
    static Window w;
    return w;
}

Window::Window() : _impl(std::make_unique<Impl>()) {}
Window::~Window() = default;

bool Window::IsOpen() const { return _impl->window != nullptr; }

bool Window::IsFullscreen() const {
    return _impl->window && (SDL_GetWindowFlags(_impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::SetFullscreen(bool on) {
    if (!_impl->window) return;
    SDL_SetWindowFullscreen(_impl->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    _impl->UpdateSize();
}

int Window::Run(App& app) {
    const Clock::time_point start = Clock::now();
    Impl& s = *_impl;
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");  // GLES through EGL where the platform offers it
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Error("cannot open a window: {} (run with --headless where there is no display)", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    s.window = SDL_CreateWindow("Vexalune", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, DefaultWidth,
                                DefaultHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (s.window) s.context = SDL_GL_CreateContext(s.window);
    std::string error;
    if (!s.window || !s.context || !SceneRenderer::Get().Init(error)) {
        Log::Error("cannot open a window: {}", s.context ? error : std::string(SDL_GetError()));
        if (s.context) SDL_GL_DeleteContext(s.context);
        if (s.window) SDL_DestroyWindow(s.window);
        s.context = nullptr;
        s.window = nullptr;
        SDL_Quit();
        return 1;
    }
    if (SDL_GL_SetSwapInterval(1) != 0) Log::Warn("no vsync: {}", SDL_GetError());
    s.UpdateSize();

    const AppOptions& o = app.Options();
    Clock::time_point last = Clock::now();
    bool first = true;
    while (!app.QuitRequested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: app.Quit("closed"); break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) s.UpdateSize();
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) s.Pause(true);
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) s.Pause(false);
                    break;
                case SDL_APP_WILLENTERBACKGROUND: s.Pause(true); break;
                case SDL_APP_DIDENTERFOREGROUND: s.Pause(false); break;
                case SDL_KEYDOWN: {
                    if (e.key.repeat) break;
                    const SDL_Keycode k = e.key.keysym.sym;
                    if (k == SDLK_F11) SetFullscreen(!IsFullscreen());
                    if (k == SDLK_F12) RenderDriver::Get().RequestCapture(Screenshot::NextFile(app.DataDir()).string());
                    if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) OnBack.Raise();
                    if (k == SDLK_SPACE || k == SDLK_RETURN || k == SDLK_KP_ENTER) s.Tap();
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                        s.Pointer(PointerType::Press, e.button.x * s.scale, e.button.y * s.scale);
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                        s.Pointer(PointerType::Release, e.button.x * s.scale, e.button.y * s.scale);
                        s.Pointer(PointerType::Click, e.button.x * s.scale, e.button.y * s.scale);
                    }
                    break;
                case SDL_FINGERDOWN:
                    if (s.fingerDown) break;  // one finger at a time: the game has multi-touch off
                    s.fingerDown = true;
                    s.finger = e.tfinger.fingerId;
                    s.Pointer(PointerType::Press, e.tfinger.x * s.drawableW, e.tfinger.y * s.drawableH);
                    break;
                case SDL_FINGERUP:
                    if (!s.fingerDown || e.tfinger.fingerId != s.finger) break;
                    s.fingerDown = false;
                    s.Pointer(PointerType::Release, e.tfinger.x * s.drawableW, e.tfinger.y * s.drawableH);
                    s.Pointer(PointerType::Click, e.tfinger.x * s.drawableW, e.tfinger.y * s.drawableH);
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    if (!s.pad) s.pad = SDL_GameControllerOpen(e.cdevice.which);
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    if (s.pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pad)) == e.cdevice.which) {
                        SDL_GameControllerClose(s.pad);
                        s.pad = nullptr;
                    }
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) s.Tap();
                    break;
                default: break;
            }
        }
        if (app.QuitRequested()) break;
        const Clock::time_point now = Clock::now();
        if (s.paused) {
            // In the background the game stands still; the time away does not count as a frame.
            SDL_WaitEventTimeout(nullptr, 100);
            last = Clock::now();
            continue;
        }
        const double delta = std::chrono::duration<double>(now - last).count();
        last = now;
        Frame::Get().Run(delta);
        SDL_GL_SwapWindow(s.window);
        if (first) {
            first = false;
            _firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            Log::Info("window: {}x{} pixels, first frame shown after {:.1f} ms", s.drawableW, s.drawableH,
                      _firstFrameMs);
        }
        if (o.seconds >= 0 && Time::RealTime() + 1e-9 >= o.seconds) app.Quit("seconds");
    }
    RenderDriver::Get().PresentFinal();
    RenderDriver::Get().SetPresenter(false);
    SceneRenderer::Get().Shutdown();
    if (s.pad) SDL_GameControllerClose(s.pad);
    SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    SDL_Quit();
    *_impl = Impl{};
    return 0;
}

}  // namespace vx
