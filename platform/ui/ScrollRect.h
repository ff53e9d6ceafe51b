#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace vx {

class RectTransform;

/// A scroll view: its own rectangle is the viewport, `content` moves inside it under a dragging finger,
/// keeps gliding after the release (inertia) and springs back when pulled past an edge (elastic). Its
/// drag events are raised for components that page or snap the content.
class ScrollRect : public Component, public PointerHandler {
public:
    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    /// Seconds the content takes to spring back past an edge (smaller is stiffer).
    float elasticity = 0.1f;
    bool inertia = true;
    /// Share of the glide speed left after one second.
    float decelerationRate = 0.135f;

    using DragEvent = Event<const PointerEvent&>;
    DragEvent onBeginDrag;
    DragEvent onDrag;
    DragEvent onEndDrag;
    /// Raised whenever the content moved, with the normalized position.
    Event<glm::vec2> onValueChanged;

    /// Content position in 0..1 of its scroll range per axis (0 = left/bottom edge shown).
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(const glm::vec2& p);
    /// Content speed in canvas units per second (inertia).
    glm::vec2 Velocity() const { return _velocity; }
    void StopMovement() { _velocity = glm::vec2(0.f); }
    bool Dragging() const { return _dragging; }

    unsigned PointerMask() const override { return Drag; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e, const glm::vec2& delta) override;
    void OnEndDrag(const PointerEvent& e) override;
    void OnLateFrame() override;

private:
    /// How far the content lies past the allowed range (canvas units, per axis).
    glm::vec2 Overshoot(const glm::vec2& anchored) const;
    glm::vec2 ScrollRange() const;
    float CanvasScale() const;
    void Move(const glm::vec2& to);
    bool _dragging = false;
    glm::vec2 _velocity{0.f};
    glm::vec2 _springVelocity{0.f};
    glm::vec2 _lastDrag{0.f};
    double _lastDragTime = 0;
};

}  // namespace vx
