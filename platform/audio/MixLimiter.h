#pragma once
#include <vector>

namespace vx {

/// Keeps the stereo mix under a ceiling just below full scale, so that sounds which pile up (two coins and
/// a jump a frame apart) never clip. It looks ahead within each rendered block and eases the gain down
/// over up to 1.5 ms before a sample would pass the ceiling, then lets it back up slowly; while nothing
/// reaches the ceiling the gain is exactly 1 and the mix passes unchanged. It adds no delay, so a sound
/// stops and starts on the sample it would without it (a peak in a block's first frames is met at once).
class MixLimiter {
public:
    /// The highest level a sample may reach: -0.3 dBFS.
    static constexpr float Ceiling = 0.96605088f;
    /// Seconds of look-ahead over which the gain eases down to what a coming peak needs.
    static constexpr double LookAheadSeconds = 0.0015;
    /// Seconds in which the gain climbs back about two-thirds of the way to 1 once the peaks have passed.
    static constexpr double ReleaseSeconds = 0.08;

    /// A limiter for a mix at `rate` samples per second.
    explicit MixLimiter(int rate);
    /// Limits `frames` interleaved stereo frames in place.
    void Process(float* stereo, int frames);
    /// The look-ahead in frames.
    int LookAhead() const { return _lookAhead; }
    /// The gain applied to the last frame processed (1 while idle).
    float Gain() const { return _gain; }
    /// Back to idle (a new device).
    void Reset() { _gain = 1.f; }

private:
    int _lookAhead;
    float _releaseStep;
    float _gain = 1.f;
    std::vector<float> _need;  // per frame of a block: the gain that keeps it under the ceiling
};

}  // namespace vx
