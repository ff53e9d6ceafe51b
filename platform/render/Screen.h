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

private:
    static inline int _width = 540, _height = 960;
    static inline float _dpiScale = 1.f;
};

}  // namespace vx
