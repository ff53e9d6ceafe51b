#pragma once
#include <memory>
#include <string>

#include "platform/core/Event.h"

namespace vx {

class App;
class WindowBackend;

/// The game's window: portrait 540x960 by default, drawn each frame with real time. Mouse, touch,
/// Space/Enter and gamepad A become pointer events; F11 toggles full screen, F12 saves a screenshot into the
/// data folder, Esc raises OnBack; losing focus pauses the app. The platform's part (surface, context,
/// events, swap) is this build's WindowBackend. Registered as App's window driver: Begin, one Step per frame
/// (a browser calls it from its animation frames), End.
class Window {
public:
    static Window& Get();

    /// Opens the window, its GL context and the renderer; false (and nothing left open) when it cannot.
    bool Begin(App& app);
    /// One turn: pending events, then one frame with real time and its showing (or a short wait while the
    /// app is paused), applying --seconds. False once a quit rule holds.
    bool Step(App& app);
    /// Saves a pending --screenshot, then closes renderer and window; the GL driver stays loaded.
    void End();
    /// Replaces this build's backend with `backend` (while closed: a platform's own start-up, tests).
    void SetBackend(std::unique_ptr<WindowBackend> backend);
    /// Esc: the game's "back" (raised in the input phase's frame, before it runs).
    Event<> OnBack;
    bool IsOpen() const;
    bool IsFullscreen() const;
    void SetFullscreen(bool on);
    /// Milliseconds from the start of Begin to the first frame shown (0 before).
    double FirstFrameMs() const { return _firstFrameMs; }

    ~Window();

private:
    Window();
    void Wire();
    void StepFrame(App& app);
    struct Impl;
    std::unique_ptr<Impl> _impl;
    double _firstFrameMs = 0;
};

}  // namespace vx
