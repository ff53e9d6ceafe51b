// Loudness of the game's sound as a listener hears it: the K-weighted, gated loudness of ITU-R BS.1770
// (LUFS), the loudest 400 ms of a clip (momentary loudness), and a phone-speaker stand-in (a 400 Hz
// high-pass). Used by the sound generator to master its clips, by the tests over the committed clips and by
// the Loudness tool that measures a captured mix.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace vxloud {

/// A second-order filter section (direct form I), coefficients normalised by a0.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

/// The two stages of the K-weighting at `rate`: the head's high shelf (+4 dB above about 1.7 kHz) and the
/// low cut near 38 Hz, from their analogue prototypes by the bilinear transform.
inline std::vector<Biquad> KWeighting(double rate) {
    const double pi = 3.14159265358979323846;
    Biquad shelf;
    {
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan(pi * f0 / rate);
        const double vh = std::pow(10.0, gainDb / 20), vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1 + k / q + k * k;
        shelf.b0 = (vh + vb * k / q + k * k) / a0;
        shelf.b1 = 2 * (k * k - vh) / a0;
        shelf.b2 = (vh - vb * k / q + k * k) / a0;
        shelf.a1 = 2 * (k * k - 1) / a0;
        shelf.a2 = (1 - k / q + k * k) / a0;
    }
    Biquad low;
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(pi * f0 / rate);
        const double a0 = 1 + k / q + k * k;
        low.b0 = 1;
        low.b1 = -2;
        low.b2 = 1;
        low.a1 = 2 * (k * k - 1) / a0;
        low.a2 = (1 - k / q + k * k) / a0;
    }
    return {shelf, low};
}

/// A second-order Butterworth high-pass at `hz`: what a phone's small speaker leaves of the low end.
inline Biquad HighPass(double hz, double rate) {
    const double pi = 3.14159265358979323846;
    const double k = std::tan(pi * hz / rate), q = std::sqrt(0.5);
    const double a0 = 1 + k / q + k * k;
    Biquad f;
    f.b0 = 1 / a0;
    f.b1 = -2 / a0;
    f.b2 = 1 / a0;
    f.a1 = 2 * (k * k - 1) / a0;
    f.a2 = (1 - k / q + k * k) / a0;
    return f;
}

/// A second-order Butterworth low-pass at `hz`.
inline Biquad LowPass(double hz, double rate) {
    const double pi = 3.14159265358979323846;
    const double k = std::tan(pi * hz / rate), q = std::sqrt(0.5);
    const double a0 = 1 + k / q + k * k;
    Biquad f;
    f.b0 = k * k / a0;
    f.b1 = 2 * f.b0;
    f.b2 = f.b0;
    f.a1 = 2 * (k * k - 1) / a0;
    f.a2 = (1 - k / q + k * k) / a0;
    return f;
}

/// `channels`-interleaved samples through a 400 Hz high-pass, channel by channel.
inline std::vector<float> PhoneSpeaker(const std::vector<float>& s, int channels, double rate) {
    std::vector<Biquad> f(static_cast<size_t>(channels), HighPass(400, rate));
    std::vector<float> out(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = static_cast<float>(f[i % static_cast<size_t>(channels)].Run(s[i]));
    return out;
}

constexpr double Silence = -std::numeric_limits<double>::infinity();

/// Mean square of the K-weighted signal (summed over channels) in each 400 ms block, blocks 100 ms apart;
/// a signal shorter than one block gives one block padded with silence.
inline std::vector<double> BlockPowers(const std::vector<float>& s, int channels, double rate) {
    const size_t frames = s.size() / static_cast<size_t>(channels);
    std::vector<double> weighted(frames, 0.0);
    for (int c = 0; c < channels; ++c) {
        std::vector<Biquad> k = KWeighting(rate);
        for (size_t i = 0; i < frames; ++i) {
            const double v =
                k[1].Run(k[0].Run(s[i * static_cast<size_t>(channels) + static_cast<size_t>(c)]));
            weighted[i] += v * v;
        }
    }
    const auto block = static_cast<size_t>(std::lround(0.4 * rate));
    const auto step = static_cast<size_t>(std::lround(0.1 * rate));
    std::vector<double> powers;
    for (size_t at = 0; at == 0 || at + block <= frames; at += step) {
        double sum = 0;
        for (size_t i = at; i < std::min(frames, at + block); ++i) sum += weighted[i];
        powers.push_back(sum / static_cast<double>(block));
    }
    return powers;
}

inline double Lufs(double power) {
    return power > 0 ? -0.691 + 10 * std::log10(power) : Silence;
}

/// Integrated loudness (LUFS) of `channels`-interleaved samples: blocks under -70 LUFS and then those more
/// than 10 LU under the rest are left out, as the standard gates them.
inline double Integrated(const std::vector<float>& s, int channels, double rate) {
    const std::vector<double> powers = BlockPowers(s, channels, rate);
    auto meanAbove = [&](double gate) {
        double sum = 0;
        size_t n = 0;
        for (double p : powers)
            if (Lufs(p) > gate) sum += p, ++n;
        return n ? sum / static_cast<double>(n) : 0.0;
    };
    const double relative = Lufs(meanAbove(-70)) - 10;
    return Lufs(meanAbove(std::max(-70.0, relative)));
}

/// The loudest momentary loudness (400 ms window) of the samples, in LUFS: how loud a short cue sounds.
inline double Momentary(const std::vector<float>& s, int channels, double rate) {
    const std::vector<double> powers = BlockPowers(s, channels, rate);
    return Lufs(*std::max_element(powers.begin(), powers.end()));
}

}  // namespace vxloud
