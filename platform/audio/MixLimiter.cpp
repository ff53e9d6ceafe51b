#include "platform/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>

namespace vx {

MixLimiter::MixLimiter(int rate)
    : _lookAhead(std::max(1, static_cast<int>(std::lround(LookAheadSeconds * rate)))),
      _releaseStep(static_cast<float>(1.0 - std::exp(-1.0 / (ReleaseSeconds * rate)))) {}

void MixLimiter::Process(float* stereo, int frames) {
    if (frames <= 0) return;
    // The common case: nothing near the ceiling and no limiting still releasing.
    float loudest = 0.f;
    for (int i = 0; i < frames * 2; ++i) loudest = std::max(loudest, std::abs(stereo[i]));
    if (loudest <= Ceiling && _gain == 1.f) return;

    _need.resize(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const float peak = std::max(std::abs(stereo[2 * i]), std::abs(stereo[2 * i + 1]));
        _need[static_cast<size_t>(i)] = peak > Ceiling ? Ceiling / peak : 1.f;
    }
    // Walking back from each peak, the gain a frame may have rises by 1/look-ahead a frame: a straight line
    // from any gain reaches a peak's need by the time the peak is played.
    const float ramp = 1.f / static_cast<float>(_lookAhead);
    float next = 1.f;
    for (int i = frames - 1; i >= 0; --i) {
        next = std::min(_need[static_cast<size_t>(i)], next + ramp);
        _need[static_cast<size_t>(i)] = next;
    }
    for (int i = 0; i < frames; ++i) {
        const float target = _need[static_cast<size_t>(i)];
        float g = _gain + (1.f - _gain) * _releaseStep;
        if (g > 0.9995f) g = 1.f;  // released (within 0.005 dB): the mix is untouched again
        g = std::min(g, target);
        _gain = g;
        if (g == 1.f) continue;
        // The clamp only catches float rounding: the gain already keeps the frame under the ceiling.
        stereo[2 * i] = std::clamp(stereo[2 * i] * g, -Ceiling, Ceiling);
        stereo[2 * i + 1] = std::clamp(stereo[2 * i + 1] * g, -Ceiling, Ceiling);
    }
}

}  // namespace vx
