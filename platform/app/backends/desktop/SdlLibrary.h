// Private to vx_platform.
#pragma once
#include <SDL.h>

#include <string>

namespace vx {

// Every SDL function the window uses, without its SDL_ prefix.
#define VX_SDL_FUNCTIONS(X)      \
    X(CreateWindow)              \
    X(DestroyWindow)             \
    X(GL_CreateContext)          \
    X(GL_DeleteContext)          \
    X(GL_GetDrawableSize)        \
    X(GL_LoadLibrary)            \
    X(GL_SetAttribute)           \
    X(GL_SetSwapInterval)        \
    X(GL_SwapWindow)             \
    X(GameControllerClose)       \
    X(GameControllerGetJoystick) \
    X(GameControllerOpen)        \
    X(GetCurrentVideoDriver)     \
    X(GetError)                  \
    X(GetWindowFlags)            \
    X(GetWindowSize)             \
    X(Init)                      \
    X(JoystickInstanceID)        \
    X(PollEvent)                 \
    X(QuitSubSystem)             \
    X(SetHint)                   \
    X(SetWindowFullscreen)       \
    X(WaitEventTimeout)

/// SDL, opened when the first window opens: a headless run never loads it, nor the display, input and sound
/// libraries it brings along. Each member is the SDL function of the same name (SDL_ dropped).
struct SdlLibrary {
#define VX_SDL_MEMBER(name) decltype(&SDL_##name) name = nullptr;
    VX_SDL_FUNCTIONS(VX_SDL_MEMBER)
#undef VX_SDL_MEMBER

    /// The library, opened and resolved on the first call; null when it cannot be, with the reason in
    /// `error` (every later call gives the same answer). Main thread only; never unloaded.
    static const SdlLibrary* Load(std::string& error);
};

}  // namespace vx
