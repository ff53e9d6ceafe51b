/*
 * Keeps a trail's points in a ring buffer, with _first at the oldest and _count alive, and dates
 * them by a clock that Step advances. Step retires expired points before it may add one at the
 * object's position, so the ring stays sorted by age and expiry need only look at the front.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Transform.h"

namespace vx {

void TrailRenderer::OnCreate() {
    maxPoints = std::clamp(maxPoints, 2, 4096);
    _ring.resize(static_cast<size_t>(maxPoints));
}

void TrailRenderer::Clear() {
    _first = 0;
    _count = 0;
}

// Valid for 0 to _count - 1. With 4 slots and _first at 3, point 1 is in slot (3 + 1) % 4 = 0.
const TrailRenderer::Point& TrailRenderer::PointAt(int i) const {
    return _ring[(_first + static_cast<size_t>(i)) % _ring.size()];
}

void TrailRenderer::Step(float dt) {
    if (_ring.empty()) OnCreate();
    // A negative step is ignored, since a clock running backwards would break the age order.
    _clock += std::max(0.f, dt);
    while (_count > 0 && _clock - _ring[_first].born >= time) {
        _first = (_first + 1) % _ring.size();
        --_count;
    }
    // Comes after the expiry loop, so a stopped trail still fades out.
    if (!emitting) return;
    const glm::vec3 head = GetTransform()->Position();
    if (_count > 0) {
        const Point& last = PointAt(static_cast<int>(_count) - 1);
        if (glm::length(head - last.position) < minVertexDistance) return;
    }
    if (_count == _ring.size()) {  // full: the oldest point gives way
        _first = (_first + 1) % _ring.size();
        --_count;
    }
    _ring[(_first + _count) % _ring.size()] = {head, _clock};
    ++_count;
}

bool TrailRenderer::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    if (_count == 0) return false;
    const glm::vec3 head = GetTransform()->Position();
    min = max = head;
    for (size_t i = 0; i < _count; ++i) {
        const glm::vec3& p = PointAt(static_cast<int>(i)).position;
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    // The strip reaches half its width to either side of the points.
    const float w = std::max(startWidth, endWidth) * 0.5f;
    min -= glm::vec3(w);
    max += glm::vec3(w);
    return true;
}

void TrailRenderer::StepAll(float dt) {
    for (TrailRenderer* t : Listed()) t->Step(dt);
}

VX_REGISTER_COMPONENT(TrailRenderer, "TrailRenderer", [](FieldList<TrailRenderer>& f) {
    Renderer::AddFields(f);
    f.Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("maxPoints", &TrailRenderer::maxPoints);
});

}  // namespace vx
