#pragma once

namespace vx {

/// Size of the surface the game draws to, in pixels (the window's drawable or the offscreen frame).
class Screen {
public:
    static int Width() { return _width; }
    static int Height() { return _height; }
    /// Pixels per window point (2 on a high-DPI display).
    static float DpiScale() { return _dpiScale; }
    /// Set by the window and offscreen backends.
    static void SetSize(int width, int height, float dpiScale = 1.f);
    /// Pixels at each edge that the system's own UI covers (notch, rounded corners, home bar); 0 where
    /// nothing does (desktop windows, offscreen frames). Set by the window.
    static int SafeLeft() { return _safe[0]; }
    static int SafeTop() { return _safe[1]; }
    static int SafeRight() { return _safe[2]; }
    static int SafeBottom() { return _safe[3]; }
    static void SetSafeInsets(int left, int top, int right, int bottom);

private:
    static inline int _width = 540, _height = 960;
    static inline float _dpiScale = 1.f;
    static inline int _safe[4] = {0, 0, 0, 0};
};

}  // namespace vx
