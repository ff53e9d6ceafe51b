#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/tween/IRectTarget.h"
#include "platform/ui/UiRect.h"

namespace vx {

/// The rectangle of a UI object inside its parent's rectangle, in canvas units (the canvas's reference
/// resolution, y up). Anchors are fractions of the parent rectangle; equal anchors pin the pivot to a
/// point, different anchors stretch. The object's Transform adds an animation offset (local position x, y),
/// a scale (local scale x, y) and a turn (rotation about z) around the pivot on top of the layout.
class RectTransform : public Component, public IRectTarget {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f, 0.f};  ///< pivot relative to the anchors' reference point
    glm::vec2 sizeDelta{100.f, 100.f};     ///< size minus the anchors' span of the parent

    /// Lower-left corner relative to the lower-left anchor.
    glm::vec2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    /// Upper-right corner relative to the upper-right anchor.
    glm::vec2 OffsetMax() const { return anchoredPosition + sizeDelta * (1.f - pivot); }
    /// Moves the lower-left corner, keeping the upper-right one.
    void SetOffsetMin(const glm::vec2& v);
    /// Moves the upper-right corner, keeping the lower-left one.
    void SetOffsetMax(const glm::vec2& v);

    /// The rectangle in its own units with the pivot at the origin (from the last layout pass).
    const UiRect& LocalRect() const { return _localRect; }
    /// Maps a point of LocalRect() to screen pixels (y down), from the last layout pass.
    const glm::mat3& ToScreen() const { return _toScreen; }
    /// Screen-pixel bounds of the four mapped corners.
    UiRect ScreenRect() const;
    /// Centre of the rectangle in screen pixels.
    glm::vec2 ScreenCenter() const;
    /// Layout pass that last placed this rectangle (0: never laid out).
    uint32_t LayoutStamp() const { return _layoutStamp; }

    glm::vec2 TweenAnchoredPosition() const override { return anchoredPosition; }
    void SetTweenAnchoredPosition(const glm::vec2& p) override { anchoredPosition = p; }
    glm::vec2 TweenSize() const override { return sizeDelta; }
    void SetTweenSize(const glm::vec2& s) override { sizeDelta = s; }

private:
    friend class UiSystem;
    UiRect _localRect;
    glm::mat3 _toScreen{1.f};
    uint32_t _layoutStamp = 0;
};

}  // namespace vx
