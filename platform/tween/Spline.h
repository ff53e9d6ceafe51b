#pragma once
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "platform/assets/ComponentRegistry.h"

namespace vx {

/// Shape of a tweened path between its waypoints.
enum class PathType {
    Linear,     ///< straight lines between waypoints
    CatmullRom  ///< a smooth curve through every waypoint
};

/// A path through points, walked at constant speed: PointAt(0.5) is half the path's length along it.
class Spline {
public:
    /// Builds the path through `points` (at least one); `closed` adds the way back to the first point.
    /// Reuses its buffers, so rebuilding a path of the same size does not allocate.
    void Build(std::span<const glm::vec3> points, PathType type, bool closed);
    /// Point at `t` 0..1 of the path's length (clamped).
    glm::vec3 PointAt(float t) const;
    /// Length of the path (along the sampled curve for Catmull-Rom).
    float Length() const { return _cum.empty() ? 0.f : _cum.back(); }
    int PointCount() const { return static_cast<int>(_points.size()); }

private:
    glm::vec3 SegmentPoint(int segment, float u) const;
    int SegmentCount() const;
    std::vector<glm::vec3> _points;
    std::vector<float> _cum;  // path length at each sample
    PathType _type = PathType::Linear;
    bool _closed = false;
    int _samples = 1;  // samples per segment
};

/// Template field: a path type by name ("Linear", "CatmullRom") or by number.
void ReadPathType(PathType& v, const FieldValue& j, FieldReadContext& ctx);

template <>
struct FieldCodec<PathType> {
    static void Read(PathType& v, const FieldValue& j, FieldReadContext& ctx) { ReadPathType(v, j, ctx); }
    static void Copy(PathType& dst, const PathType& src, const CloneMap&) { dst = src; }
};

}  // namespace vx
