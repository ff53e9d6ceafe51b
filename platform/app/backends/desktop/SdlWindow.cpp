#include <cstdlib>
#include <string_view>

#include "platform/app/WindowBackend.h"
#include "platform/app/WindowInput.h"
#include "platform/app/backends/desktop/SdlLibrary.h"
#include "platform/core/Log.h"

namespace vx {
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

// The desktop (and phone) window over SDL2 with a GLES 3 context through EGL: resizable, high-DPI aware,
// vsync. SDL is loaded by the first Open; nothing else here runs before that.
class SdlWindow final : public WindowBackend {
public:
    bool Open(int width, int height, std::string& error) override;
    void PollEvents(WindowEvents& events) override;
    void Present() override { _sdl->GL_SwapWindow(_window); }
    void WaitForEvent(int ms) override { _sdl->WaitEventTimeout(nullptr, ms); }
    WindowSurface Surface() const override;
    bool IsFullscreen() const override {
        return _window && (_sdl->GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    void SetFullscreen(bool on) override {
        if (_window) _sdl->SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    void Close() override;

private:
    void Handle(WindowEvents& events, const SDL_Event& e);
    const SdlLibrary* _sdl = nullptr;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    SDL_GameController* _pad = nullptr;
};

bool SdlWindow::Open(int width, int height, std::string& error) {
    std::string loadError;
    _sdl = SdlLibrary::Load(loadError);
    if (!_sdl) {
        error = loadError;
        return false;
    }
    const SdlLibrary& sdl = *_sdl;
    sdl.SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");  // GLES through EGL where the platform offers it
    sdl.SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    sdl.SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    if (sdl.Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string(NoDisplay) + " (" + sdl.GetError() + ")";
        return false;
    }
    // Without a display SDL falls back to a window nobody can see; only a driver asked for by name (as the
    // tests ask for the offscreen one) may be such a window.
    const char* driver = sdl.GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const std::string_view name = driver ? driver : "";
    if ((name.empty() || name == "offscreen" || name == "dummy") && !(asked && *asked)) {
        error = NoDisplay;
        sdl.QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return false;
    }
    sdl.GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    sdl.GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    sdl.GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    sdl.GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    sdl.GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // After the attributes: they decide which GL library the platform loads (EGL for GLES).
    // The GL driver is loaded once for the whole run and never unloaded (nor is SDL video shut down):
    // unloading it loses track of memory the driver still holds.
    static const bool glLoaded = sdl.GL_LoadLibrary(nullptr) == 0;
    if (!glLoaded) Log::Warn("cannot load the GL library: {}", sdl.GetError());
    _window = sdl.CreateWindow("Vexalune", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (_window) _context = sdl.GL_CreateContext(_window);
    if (!_window || !_context) {
        error = sdl.GetError();
        if (_window) sdl.DestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    if (sdl.GL_SetSwapInterval(1) != 0) Log::Warn("no vsync: {}", sdl.GetError());
    return true;
}

WindowSurface SdlWindow::Surface() const {
    WindowSurface s;
    int ww = 0, wh = 0;
    _sdl->GetWindowSize(_window, &ww, &wh);
    _sdl->GL_GetDrawableSize(_window, &s.width, &s.height);
    s.pixelsPerPoint = ww > 0 ? static_cast<float>(s.width) / static_cast<float>(ww) : 1.f;
    return s;  // a desktop window has no system UI over it
}

void SdlWindow::PollEvents(WindowEvents& events) {
    if (!_window) return;
    SDL_Event e;
    while (_sdl->PollEvent(&e)) Handle(events, e);
}

// One window event: closing quits, size and focus changes reach the window, devices become input.
void SdlWindow::Handle(WindowEvents& events, const SDL_Event& e) {
    WindowInput& input = events.Input();
    switch (e.type) {
        case SDL_QUIT:
            events.Closed();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) events.Resized();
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
            if (!_pad) _pad = _sdl->GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (_pad && _sdl->JoystickInstanceID(_sdl->GameControllerGetJoystick(_pad)) == e.cdevice.which) {
                _sdl->GameControllerClose(_pad);
                _pad = nullptr;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) input.PadA();
            break;
        default:
            break;
    }
}

void SdlWindow::Close() {
    if (!_window) return;
    if (_pad) _sdl->GameControllerClose(_pad);
    _sdl->GL_DeleteContext(_context);
    _sdl->DestroyWindow(_window);
    // The GL driver stays loaded until the process ends (see Open); the rest of SDL closes.
    _sdl->QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    _window = nullptr;
    _context = nullptr;
    _pad = nullptr;
}

}  // namespace

std::unique_ptr<WindowBackend> MakeWindowBackend() {
    return std::make_unique<SdlWindow>();
}

}  // namespace vx
