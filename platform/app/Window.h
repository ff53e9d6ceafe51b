#pragma once
#include <memory>
#include <string>

#include "platform/core/Event.h"

namespace vx {

class App;

/// The desktop (and phone) window over SDL2 with a GLES 3 context: portrait 540x960 by default,
/// resizable, high-DPI aware, vsync. Mouse, touch, Space/Enter and gamepad A become pointer events;
/// F11 toggles full screen, F12 saves a screenshot into the data folder, Esc raises OnBack; losing focus
/// pauses the app. Registered as App's window backend.
class Window {
public:
    static Window& Get();

    /// The backend loop: opens the window, runs frames with real time until a quit rule holds or the
    /// window closes, then closes it. Returns the exit code (1 when no window can be opened).
    int Run(App& app);
    /// Esc: the game's "back" (raised in the input phase's frame, before it runs).
    Event<> OnBack;
    bool IsOpen() const;
    bool IsFullscreen() const;
    void SetFullscreen(bool on);
    /// Milliseconds from the start of Run to the first frame shown (0 before).
    double FirstFrameMs() const { return _firstFrameMs; }

    ~Window();

private:
    Window();
    void Wire();
    // The steps of Run.
    /// Opens the window, its GL context and the renderer; false (and nothing left open) when it cannot.
    bool Open();
    /// Hands every pending window event to the input, the app or the window itself.
    void PollEvents(App& app);
    /// One frame with real time and its swap, or a short wait while the app is paused; applies --seconds.
    void StepFrame(App& app);
    /// Saves a pending --screenshot, then closes renderer, pad and window; the GL driver stays loaded.
    void Close();
    struct Impl;
    std::unique_ptr<Impl> _impl;
    double _firstFrameMs = 0;
};

}  // namespace vx
