/*
 * Scrolls a content rectangle inside the viewport, the RectTransform on the same object, by
 * changing the content's anchoredPosition. Drag events move it directly and measure a velocity;
 * once the drag ends, OnLateFrame pulls an overshooting axis back or lets it coast. Positions pass
 * through Move, which tells listeners. Sizes come from the last layout pass, while the position is
 * a parameter, so a move can be tested before it is applied.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"

namespace vx {
namespace {

/// The content's rectangle in the viewport's frame (the viewport's pivot at the origin) when the content
/// sits at `anchored`.
UiRect ContentRectIn(const RectTransform& view, const RectTransform& content, const glm::vec2& anchored) {
    const UiRect& v = view.LocalRect();
    const glm::vec2 span = content.anchorMax - content.anchorMin;
    // With stretched anchors the reference point lies between them at the pivot's fraction:
    // anchors 0 and 1 with pivot 0.5 give the viewport's middle.
    const glm::vec2 anchorRef = v.min + v.Size() * (content.anchorMin + span * content.pivot);
    const glm::vec2 pivot = anchorRef + anchored + glm::vec2(content.GetTransform()->LocalPosition());
    return UiRect{pivot + content.LocalRect().min, pivot + content.LocalRect().max};
}

/// How far a content edge lies inside the viewport on one axis (0 when the content covers it); a content
/// smaller than the viewport keeps its lower edge on the viewport's lower edge.
float EdgeOffset(float cMin, float cMax, float vMin, float vMax) {
    // The sign lets callers subtract the result to close the gap. In a viewport 0..200, content at
    // 10..310 gives 10 and content at -150..150 gives -50.
    if (cMax - cMin <= vMax - vMin) return cMin - vMin;
    if (cMin > vMin) return cMin - vMin;
    if (cMax < vMax) return cMax - vMax;
    return 0.f;
}

/// Movement past an edge is damped, more the further it goes, like pulling on rubber.
float Rubber(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result stays below viewSize however far the pull goes: 100 past the edge of a 400
    // viewport shows as about 48.
    return (1.f - 1.f / (std::abs(over) * 0.55f / viewSize + 1.f)) * viewSize * (over < 0 ? -1.f : 1.f);
}

}  // namespace

float ScrollRect::CanvasScale() const {
    // The nearest canvas at or above this object decides. The result is always positive because
    // OnDrag divides by it.
    for (const Transform* t = GetTransform(); t; t = t->Parent())
        if (auto* c = t->Object()->GetComponent<Canvas>())
            return c->ScaleFactor() > 0 ? c->ScaleFactor() : 1.f;
    return 1.f;
}

glm::vec2 ScrollRect::Overshoot(const glm::vec2& anchored) const {
    auto* view = Object()->GetComponent<RectTransform>();
    const RectTransform* c = content.Get();
    if (!view || !c) return glm::vec2(0.f);
    const UiRect r = ContentRectIn(*view, *c, anchored);
    const UiRect& v = view->LocalRect();
    // A disabled axis reports no overshoot, so it is neither damped nor pulled back.
    return {horizontal ? EdgeOffset(r.min.x, r.max.x, v.min.x, v.max.x) : 0.f,
            vertical ? EdgeOffset(r.min.y, r.max.y, v.min.y, v.max.y) : 0.f};
}

glm::vec2 ScrollRect::ScrollRange() const {
    auto* view = Object()->GetComponent<RectTransform>();
    const RectTransform* c = content.Get();
    if (!view || !c) return glm::vec2(0.f);
    return glm::max(c->LocalRect().Size() - view->LocalRect().Size(), glm::vec2(0.f));
}

glm::vec2 ScrollRect::NormalizedPosition() const {
    auto* view = Object()->GetComponent<RectTransform>();
    const RectTransform* c = content.Get();
    if (!view || !c) return glm::vec2(0.f);
    const UiRect r = ContentRectIn(*view, *c, c->anchoredPosition);
    const glm::vec2 range = ScrollRange();
    // Zero means the lower-left corners meet. With the viewport starting at -100, content at -250
    // and a range of 300, 150 is hidden, giving 0.5. Overshoot yields values outside 0..1.
    const glm::vec2 shown = view->LocalRect().min - r.min;
    return {range.x > 0 ? shown.x / range.x : 0.f, range.y > 0 ? shown.y / range.y : 0.f};
}

void ScrollRect::SetNormalizedPosition(const glm::vec2& p) {
    RectTransform* c = content.Get();
    if (!c) return;
    const glm::vec2 now = NormalizedPosition();
    const glm::vec2 range = ScrollRange();
    glm::vec2 to = c->anchoredPosition;
    // Content moves against the scroll direction: going from 0 to 0.5 over a range of 300 shifts
    // it by -150. An axis with no range stays put.
    if (horizontal) to.x -= (p.x - now.x) * range.x;
    if (vertical) to.y -= (p.y - now.y) * range.y;
    Move(to);
}

void ScrollRect::Move(const glm::vec2& to) {
    RectTransform* c = content.Get();
    // OnLateFrame calls this even when nothing moved, so the equality test keeps listeners quiet
    // at rest.
    if (!c || to == c->anchoredPosition) return;
    c->anchoredPosition = to;
    onValueChanged.Raise(NormalizedPosition());
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    _dragging = true;
    // Grabbing the content stops any coasting or pull-back left from before.
    _velocity = _springVelocity = glm::vec2(0.f);
    _lastDragTime = Time::RealTime();
    onBeginDrag.Raise(e);
}

void ScrollRect::OnDrag(const PointerEvent& e, const glm::vec2& delta) {
    RectTransform* c = content.Get();
    auto* view = Object()->GetComponent<RectTransform>();
    if (!c || !view) return;
    const float s = CanvasScale();
    // Screen y points down and canvas y up, hence the minus: at scale 2, a finger moving up 10
    // pixels raises the content by 5 units.
    glm::vec2 d{horizontal ? delta.x / s : 0.f, vertical ? -delta.y / s : 0.f};
    glm::vec2 to = c->anchoredPosition + d;
    // Past an edge the content follows the finger less and less.
    const glm::vec2 over = Overshoot(to);
    const glm::vec2 viewSize = view->LocalRect().Size();
    for (int i = 0; i < 2; ++i)
        if (over[i] != 0.f) to[i] = to[i] - over[i] + Rubber(over[i], viewSize[i]);
    const double now = Time::RealTime();
    const float dt = float(now - _lastDragTime);
    // Averaging with the previous value smooths uneven events: from rest, 10 units in 0.02 s
    // measure 500 and store 250. Events sharing a timestamp are skipped to avoid dividing by zero.
    if (dt > 0) _velocity = glm::mix(_velocity, (to - c->anchoredPosition) / dt, 0.5f);
    _lastDragTime = now;
    Move(to);
    onDrag.Raise(e);
}

void ScrollRect::OnEndDrag(const PointerEvent& e) {
    _dragging = false;
    if (!inertia) _velocity = glm::vec2(0.f);
    onEndDrag.Raise(e);
}

void ScrollRect::OnLateFrame() {
    RectTransform* c = content.Get();
    if (!c || _dragging) return;
    const float dt = float(Time::UnscaledDeltaTime());
    if (dt <= 0) return;
    glm::vec2 to = c->anchoredPosition;
    const glm::vec2 over = Overshoot(to);
    // Axes are handled separately, so one can return to its edge while the other coasts.
    for (int i = 0; i < 2; ++i) {
        if (over[i] != 0.f) {
            // Critically damped spring back to the edge within about `elasticity` seconds.
            const float omega = 2.f / std::max(elasticity, 1e-3f);
            const float x = -over[i];
            const float k = omega * dt;
            const float decay = 1.f / (1.f + k + 0.48f * k * k + 0.235f * k * k * k);
            const float temp = (_springVelocity[i] - omega * x) * dt;
            _springVelocity[i] = (_springVelocity[i] - omega * temp) * decay;
            float moved = x - (x + temp) * decay;
            if (std::abs(x - moved) < 0.5f) moved = x;
            to[i] += moved;
            // A fling that crosses an edge loses its speed here and does not resume afterwards.
            _velocity[i] = 0.f;
        } else if (inertia && _velocity[i] != 0.f) {
            // The rate is the share of speed left after one second, whatever the frame rate; at
            // 0.25, half a second halves the speed. The cutoff below ends a decay that would
            // otherwise only approach zero.
            _velocity[i] *= std::pow(decelerationRate, dt);
            if (std::abs(_velocity[i]) < 1.f) _velocity[i] = 0.f;
            to[i] += _velocity[i] * dt;
            _springVelocity[i] = 0.f;
        } else {
            _springVelocity[i] = 0.f;
        }
    }
    Move(to);
}

VX_REGISTER_COMPONENT(ScrollRect, "ScrollRect", [](FieldList<ScrollRect>& f) {
    f.Field("content", &ScrollRect::content)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate);
});

}  // namespace vx
