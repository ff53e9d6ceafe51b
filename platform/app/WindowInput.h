#pragma once
#include <functional>

#include "platform/core/Event.h"

namespace vx {

/// Keys the window gives meaning to.
enum class WindowKey { Other, Space, Enter, Escape, F11, F12 };

/// What the window's devices mean to the game, without the window library: mouse, touch, keys and
/// gamepad become pointer events in drawable pixels, Esc is "back", F11/F12 ask for full screen and a
/// screenshot, focus changes pause and resume the app.
class WindowInput {
public:
    /// The drawable's size in pixels and pixels per window point (mouse positions come in points).
    void SetSurface(int width, int height, float pixelsPerPoint);
    /// A key went down (not a repeat).
    void Key(WindowKey key);
    /// Left mouse button at a position in window points; release also clicks.
    void MouseButton(bool down, float x, float y);
    /// The mouse moved to a position in window points; a move with the left button held drags.
    void MouseMove(float x, float y);
    /// A finger at a position normalised to 0..1; one finger at a time (the game has multi-touch off).
    void Finger(bool down, long long id, float x, float y);
    /// A finger that is down moved to a position normalised to 0..1.
    void FingerMove(long long id, float x, float y);
    /// Gamepad A: a tap at the middle of the screen.
    void PadA();
    /// The window gained or lost the input focus (or the app came back / went to the background).
    void Focus(bool gained);
    bool Paused() const { return _paused; }

    /// Esc.
    Event<> OnBack;
    /// F11 and F12.
    std::function<void()> onToggleFullscreen;
    std::function<void()> onScreenshot;

private:
    void Tap();
    int _width = 540, _height = 960;
    float _scale = 1.f;
    bool _fingerDown = false;
    bool _mouseDown = false;
    long long _finger = 0;
    bool _paused = false;
};

}  // namespace vx
