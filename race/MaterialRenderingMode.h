#pragma once

namespace vx {
class Material;
}

namespace LUtils {

/// How a standard-shaded material blends.
enum class RenderingMode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

/// Switches `material` between rendering modes (blend factors, depth write, keywords, render queue). Any
/// other mode value changes nothing; a null material neither.
void SetMaterialRenderingMode(vx::Material* material, RenderingMode renderingMode);

}  // namespace LUtils
