#pragma once

namespace vx {

/// The shaders the renderer knows. Each has its own default properties and render queue.
enum class ShaderKind {
    Standard,  ///< lit by the directional light and ambient, linear fog, _Color x _MainTex x vertex colour
    Unlit,     ///< _Color x _MainTex x vertex colour, linear fog
    RotateUV,  ///< Standard, with _MainTex turned about its centre by "_Angle" radians
    Sky,  ///< backdrop filling the view: _BottomColor at its foot, _MidColor at the horizon, _TopColor on top
    Particles,   ///< unlit, vertex colour x soft round sprite (or _MainTex), no depth write
    BlobShadow,  ///< dark soft disc on the ground
    UIGray,      ///< UI graphics in grayscale (the UI pass); a mesh with it draws as Unlit
};

/// Render queues: at most 2500 is drawn opaque front to back, above it transparent back to front.
namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int OpaqueLast = 2500;
constexpr int Transparent = 3000;
}  // namespace RenderQueue

}  // namespace vx
