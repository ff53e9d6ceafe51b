#include "platform/tween/ShakeTweenState.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"

namespace vx {

void ShakeTweenState::Reset(const glm::vec3& strength, int vibrato, float randomness, bool fadeOut) {
    *this = ShakeTweenState{};
    _strength = strength;
    _vibrato = std::max(1, vibrato);
    _randomness = std::clamp(randomness, 0.f, 180.f);
    _fadeOut = fadeOut;
}

void ShakeTweenState::BeginCycle(float duration) {
    _segments = std::max(2, static_cast<int>(std::lround(static_cast<float>(_vibrato) * duration)));
    _segment = -1;
    _from = _to = _dir = glm::vec3(0.f);
}

// Next point of the shake: roughly opposite the last one, turned by up to `randomness` degrees, only along
// the axes that have a strength, and smaller toward the end when fading out.
void ShakeTweenState::NextPoint() {
    ++_segment;
    _from = _to;
    const int k = _segment + 1;  // index of the point this segment ends at
    if (k >= _segments) {
        _to = glm::vec3(0.f);  // the last segment returns to the start
        return;
    }
    const glm::vec3 mask(_strength.x != 0.f ? 1.f : 0.f, _strength.y != 0.f ? 1.f : 0.f,
                         _strength.z != 0.f ? 1.f : 0.f);
    if (mask == glm::vec3(0.f)) {
        _to = glm::vec3(0.f);
        return;
    }
    auto randomUnit = [&] {
        for (int tries = 0; tries < 8; ++tries) {
            const glm::vec3 v =
                glm::vec3(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)) *
                mask;
            const float len = glm::length(v);
            if (len > 1e-3f) return v / len;
        }
        return mask.x != 0.f ? glm::vec3(1, 0, 0) : mask.y != 0.f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    };
    float size = 1.f;
    glm::vec3 dir;
    if (_segment == 0) {
        dir = randomUnit();
    } else {
        const glm::vec3 back = -_dir;
        const glm::vec3 u = randomUnit();
        const glm::vec3 side = u - glm::dot(u, back) * back;
        const float angle = glm::radians(Random::Range(0.f, _randomness));
        const float sideLen = glm::length(side);
        if (sideLen > 1e-3f) {
            dir = glm::normalize(std::cos(angle) * back + std::sin(angle) * (side / sideLen));
        } else {
            dir = back;  // one axis only: the turn shortens the swing instead
            size = std::cos(angle);
        }
    }
    _dir = dir;
    // Fading: the first swing has the full strength, the last one before the return 1 / (segments - 1) of it.
    if (_fadeOut) size *= static_cast<float>(_segments - k) / static_cast<float>(_segments - 1);
    _to = _strength * dir * size;
}

glm::vec3 ShakeTweenState::Offset(float progress) {
    if (progress >= 1.f) return glm::vec3(0.f);
    const float x = std::clamp(progress, 0.f, 1.f) * static_cast<float>(_segments);
    const int k = std::min(static_cast<int>(x), _segments - 1);
    while (_segment < k) NextPoint();
    const float f = x - static_cast<float>(k);
    return _from + (_to - _from) * f;
}

}  // namespace vx
