/*
 * Measures a path once in Build and then walks it by distance. Build stores the running length at
 * evenly spaced parameters of each segment; PointAt scales t to a distance, finds it in that table
 * and turns it back into a segment and a parameter for SegmentPoint. A straight segment needs one
 * sample, while a Catmull-Rom length is the sum of 16 chords and so slightly approximate.
 */
#include "platform/tween/Spline.h"

#include <algorithm>
#include <array>

#include "platform/tween/EnumField.h"

namespace vx {

int Spline::SegmentCount() const {
    const int n = static_cast<int>(_points.size());
    if (n < 2) return 0;
    // Closing adds the segment from the last point to the first: 4 points make 4 segments, or 3
    // when open.
    return _closed ? n : n - 1;
}

void Spline::Build(std::span<const glm::vec3> points, PathType type, bool closed) {
    _points.assign(points.begin(), points.end());
    _type = type;
    _closed = closed && _points.size() > 1;
    _samples = type == PathType::CatmullRom ? 16 : 1;
    const int segments = SegmentCount();
    _cum.clear();
    _cum.push_back(0.f);
    glm::vec3 prev = _points.empty() ? glm::vec3(0.f) : _points.front();
    for (int s = 0; s < segments; ++s)
        for (int k = 1; k <= _samples; ++k) {
            const glm::vec3 p = SegmentPoint(s, static_cast<float>(k) / static_cast<float>(_samples));
            _cum.push_back(_cum.back() + glm::length(p - prev));
            prev = p;
        }
}

glm::vec3 Spline::SegmentPoint(int segment, float u) const {
    const int n = static_cast<int>(_points.size());
    // Neighbours past the ends wrap on a closed path (index -1 of 4 points is 3); an open path
    // repeats its end point instead.
    auto at = [&](int i) {
        if (_closed) return _points[static_cast<size_t>(((i % n) + n) % n)];
        return _points[static_cast<size_t>(std::clamp(i, 0, n - 1))];
    };
    const glm::vec3 p1 = at(segment), p2 = at(segment + 1);
    if (_type == PathType::Linear) return p1 + (p2 - p1) * u;
    const glm::vec3 p0 = at(segment - 1), p3 = at(segment + 2);
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * (2.f * p1 + (p2 - p0) * u + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * u2 +
                   (3.f * p1 - p0 - 3.f * p2 + p3) * u3);
}

glm::vec3 Spline::PointAt(float t) const {
    if (_points.empty()) return glm::vec3(0.f);
    const int segments = SegmentCount();
    if (segments == 0) return _points.front();
    t = std::clamp(t, 0.f, 1.f);
    const float total = Length();
    if (total <= 0.f) return _points.front();
    if (t >= 1.f) return SegmentPoint(segments - 1, 1.f);
    const float target = t * total;
    // Sample i lies at parameter i / _samples along the segments; interpolate between two samples.
    const auto it = std::upper_bound(_cum.begin(), _cum.end(), target);
    // The table starts at 0 and target is not negative, so the first larger entry has index 1 or
    // more and hi - 1 stays valid. With lengths 0, 3, 4 and t 0.5, target 2 gives hi 1, lo 0 and f
    // 2/3.
    const size_t hi = std::min(static_cast<size_t>(it - _cum.begin()), _cum.size() - 1);
    const size_t lo = hi - 1;
    const float span = _cum[hi] - _cum[lo];
    const float f = span > 0.f ? (target - _cum[lo]) / span : 0.f;
    const float param = (static_cast<float>(lo) + f) / static_cast<float>(_samples);
    // Rounding can lift param to the segment count; the limit then yields the end of the last
    // segment.
    const int seg = std::min(static_cast<int>(param), segments - 1);
    return SegmentPoint(seg, param - static_cast<float>(seg));
}

void ReadPathType(PathType& v, const FieldValue& j, FieldReadContext& ctx) {
    static constexpr std::array<std::string_view, 2> Names = {"Linear", "CatmullRom"};
    ReadEnumField(v, j, ctx, Names);
}

}  // namespace vx
