#pragma once
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "platform/tween/Spline.h"

namespace vx {

/// Data of a walk along waypoints. Its buffers keep their capacity for the next path tween of the slot.
class PathTweenState {
public:
    /// Fresh data for a new walk through `waypoints` (world space, or the parent's with `local`).
    void Reset(std::span<const glm::vec3> waypoints, PathType type, bool local, bool closed);
    /// Builds the path from `origin` through the waypoints (offsets from `origin` when `relative`).
    void Build(const glm::vec3& origin, bool relative);
    /// An incremental loop: the path moves on so that it starts where the last cycle ended.
    void Shift();
    /// Point at `t` 0..1 of the path's length.
    glm::vec3 PointAt(float t) const { return _spline.PointAt(t); }
    /// True: the path is in the parent's space (local position), else in world space.
    bool Local() const { return _local; }

private:
    std::vector<glm::vec3> _waypoints;
    std::vector<glm::vec3> _points;  // the start, then the waypoints, as built
    Spline _spline;
    PathType _type = PathType::Linear;
    bool _local = false;
    bool _closed = false;
};

}  // namespace vx
