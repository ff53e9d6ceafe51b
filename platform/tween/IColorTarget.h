#pragma once
#include <glm/glm.hpp>

namespace vx {

/// Something with a colour that tweens can drive: a renderer's own material, a UI graphic. Implemented by
/// the components that own the colour (a component implementing it is also the tween's lifetime: its
/// colour tweens die with it). Colours are RGBA in 0..1; alpha tweens change only the A component.
class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    /// The colour now.
    virtual glm::vec4 TweenColor() const = 0;
    /// Writes the colour; called on every tween update.
    virtual void SetTweenColor(const glm::vec4& color) = 0;
};

}  // namespace vx
