#pragma once
#include <string_view>

#include "platform/core/SceneObject.h"

namespace vx {
class Material;
}

/// Scene and material helpers of the game: components by child path, and the rendering modes of the skins'
/// materials (the ghost fade of a dead racer switches them).
namespace LUtils {

/// Component T on the object at the "/"-separated child path below `parent`, or nullptr.
template <class T>
T* Find(const vx::Transform* parent, std::string_view namePath) {
    return vx::FindComponent<T>(parent, namePath);
}

/// How a standard-shaded material blends.
enum class RenderingMode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

/// Switches `material` between rendering modes (blend factors, depth write, keywords, render queue). Any
/// other mode value changes nothing; a null material neither.
void SetMaterialRenderingMode(vx::Material* material, RenderingMode renderingMode);

}  // namespace LUtils
