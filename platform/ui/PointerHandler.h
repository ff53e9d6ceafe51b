#pragma once
#include <glm/glm.hpp>

namespace vx {

struct PointerEvent;

/// What a UI component does with the pointer events the hit test routes to it. The UI system gives each
/// kind of event to the first component, from the hit graphic's object up through its parents, whose
/// PointerMask() has that kind: a button on a panel takes the click, a scroll view around the button
/// takes the drag.
class PointerHandler {
public:
    enum Kind : unsigned { Down = 1, Up = 2, Click = 4, Drag = 8 };
    virtual ~PointerHandler() = default;
    /// The kinds of event this component takes.
    virtual unsigned PointerMask() const = 0;
    virtual void OnPointerDown(const PointerEvent&) {}
    /// The pointer went up; it reaches the component that took the press, wherever the pointer is now.
    virtual void OnPointerUp(const PointerEvent&) {}
    /// Press and release on the same component without a drag in between.
    virtual void OnPointerClick(const PointerEvent&) {}
    /// The pointer moved beyond the drag threshold while pressed; `delta` in screen pixels (y down).
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&, const glm::vec2& /*delta*/) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

}  // namespace vx
