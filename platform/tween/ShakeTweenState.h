#pragma once
#include <glm/glm.hpp>

namespace vx {

/// Data of a shake: swings of the local position between random points that end back at the start. Each
/// cycle is `segments` straight swings; points are drawn from vx::Random as the shake reaches them.
class ShakeTweenState {
public:
    /// Fresh data for a new shake (vibrato at least 1, randomness clamped to 0..180 degrees).
    void Reset(const glm::vec3& strength, int vibrato, float randomness, bool fadeOut);
    /// At the start of each cycle of `duration` s: no point drawn yet.
    void BeginCycle(float duration);
    /// Offset from the start position at `progress` 0..1 of the cycle (zero at 1).
    glm::vec3 Offset(float progress);

private:
    void NextPoint();

    glm::vec3 _strength{0.f};
    glm::vec3 _from{0.f}, _to{0.f};  // offsets at the ends of the current segment
    glm::vec3 _dir{0.f};             // unit direction of the last point
    float _randomness = 90.f;
    int _vibrato = 10;
    int _segments = 2;
    int _segment = -1;
    bool _fadeOut = true;
};

}  // namespace vx
