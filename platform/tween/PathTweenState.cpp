/*
 * Keeps the raw waypoints apart from the built points, so that Build can start over from a new
 * origin even after Shift has moved the path.
 */
#include "platform/tween/PathTweenState.h"

namespace vx {

void PathTweenState::Reset(std::span<const glm::vec3> waypoints, PathType type, bool local, bool closed) {
    _waypoints.assign(waypoints.begin(), waypoints.end());
    _type = type;
    _local = local;
    _closed = closed;
}

void PathTweenState::Build(const glm::vec3& origin, bool relative) {
    _points.clear();
    _points.push_back(origin);
    for (const glm::vec3& w : _waypoints) _points.push_back(relative ? origin + w : w);
    _spline.Build(_points, _type, _closed);
}

void PathTweenState::Shift() {
    // Needs an earlier Build, as front() requires a point. Points 0 and 5 become 5 and 10; a
    // closed path ends where it began, so it stays put.
    const glm::vec3 shift = _spline.PointAt(1.f) - _points.front();
    for (glm::vec3& p : _points) p += shift;
    _spline.Build(_points, _type, _closed);
}

}  // namespace vx
