#pragma once
#include <memory>
#include <string>

namespace vx {

class WindowInput;

/// Pixels at each edge of the surface that the system's own UI covers (notch, rounded corners, home bar).
struct SafeInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SafeInsets&) const = default;
};

/// The surface a window draws to: its size in pixels, pixels per window point and the safe-area insets.
struct WindowSurface {
    int width = 0, height = 0;
    float pixelsPerPoint = 1.f;
    SafeInsets safe;
};

/// The whole reason a backend gives when there is no display to show a window on.
inline constexpr const char* NoDisplay = "no display: use --headless for a run without a window";

/// Where a backend's events go: devices to the window's input, closing and size changes to the window.
class WindowEvents {
public:
    /// Mouse, touch, keys, gamepad and focus, in the input's own terms.
    virtual WindowInput& Input() = 0;
    /// The player closed the window (or the page).
    virtual void Closed() = 0;
    /// The surface changed size, pixel density or safe area: the window reads Surface() again.
    virtual void Resized() = 0;

protected:
    ~WindowEvents() = default;
};

/// What a platform gives the window: a surface with a current GLES 3 context (WebGL 2 in a browser), its
/// events and the showing of each frame. The window's loop, sizes, input meaning and frames are the
/// engine's (Window); one backend per build in platform/app/backends/<backend>/ makes these. Main thread.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    /// Opens a window of about `width` x `height` points with its context current; false with a one-line
    /// reason, nothing left open, when it cannot.
    virtual bool Open(int width, int height, std::string& error) = 0;
    /// Hands every pending event to `events`.
    virtual void PollEvents(WindowEvents& events) = 0;
    /// Shows the frame just drawn into framebuffer 0 (a swap; nothing where the page shows it itself).
    virtual void Present() = 0;
    /// While the app is in the background: waits up to `ms` milliseconds for an event where the platform
    /// lets a frame block, returns at once where it does not (a browser's animation frame).
    virtual void WaitForEvent(int ms) = 0;
    /// The surface as it is now.
    virtual WindowSurface Surface() const = 0;
    virtual bool IsFullscreen() const = 0;
    /// Asks for full screen or a window; a Resized event or the next Surface() tells the outcome.
    virtual void SetFullscreen(bool on) = 0;
    /// Closes the context and the window (the renderer has let go of the context).
    virtual void Close() = 0;
};

/// This build's window backend (each backend defines it once).
std::unique_ptr<WindowBackend> MakeWindowBackend();

}  // namespace vx
