#pragma once
#include <span>
#include <string_view>

#include "platform/core/SceneObject.h"

namespace vx {
class Material;
}

/// Scene and material helpers of the game: components by child path, the rendering modes of the skins'
/// materials (the ghost fade of a dead racer switches them) and weighted draws (the chest prizes).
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

/// Index picked by a draw `r` in [0, sum of `prob` x 1000): weights of 0 are skipped; each weight w claims
/// the next w x 1000 values of r. 0 when no entry claims r (an empty list, all weights 0, r out of range).
int WeightedIndex(std::span<const int> prob, int r);

/// Weighted random index over non-negative weights, drawn from the game's generator: index i comes up with
/// probability prob[i] / sum. 0 for an empty list or all weights 0.
int RandomIndex(std::span<const int> prob);

}  // namespace LUtils
