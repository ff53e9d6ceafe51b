#pragma once
#include <glm/glm.hpp>

namespace vx {

/// A UI rectangle that tweens can drive: its anchored position and its size, in UI units. Implemented by
/// the UI rectangle component (which is then the lifetime of those tweens).
class IRectTarget {
public:
    virtual ~IRectTarget() = default;
    virtual glm::vec2 TweenAnchoredPosition() const = 0;
    virtual void SetTweenAnchoredPosition(const glm::vec2& p) = 0;
    virtual glm::vec2 TweenSize() const = 0;
    virtual void SetTweenSize(const glm::vec2& s) = 0;
};

}  // namespace vx
