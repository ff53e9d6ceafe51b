// Synthesizes every clip of the sound table (data/SoundConfig) into Ogg Vorbis files Audio/NAME.ogg under
// the assets folder: the short effect cues and the music loops. Deterministic: fixed noise seeds, and the
// Ogg stream serial number (which the encoder picks from the clock) is set from the clip name, so the same
// sources give the same bytes. Music loops are rendered on a circular buffer, so every note tail and echo
// that runs past the end wraps round to the start and the last sample flows into the first.
// Usage: GenSounds <out-assets-dir>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/SoundConfig.h"
#include "tools/Loudness.h"

namespace fs = std::filesystem;

namespace {

constexpr int Rate = 44100;
constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2 * Pi;
/// Vorbis quality, 0 (smallest) to 1 (best); mono clips at this setting stay well under the size budget.
constexpr double VorbisQuality = 0.35;
/// The music loops, long and many, are encoded a little smaller.
constexpr double MusicQuality = 0.1;

using Buffer = std::vector<double>;

// ---------------------------------------------------------------------------------------------------------
// Building blocks

/// Seeded noise source (xorshift64*), the same sequence on every machine.
class Noise {
public:
    explicit Noise(uint64_t seed) : _s(seed * 0x9E3779B97F4A7C15ull + 1) {}
    /// Uniform in [-1, 1).
    double Next() {
        _s ^= _s >> 12;
        _s ^= _s << 25;
        _s ^= _s >> 27;
        return static_cast<double>((_s * 0x2545F4914F6CDD1Dull) >> 11) / 4503599627370496.0 - 1.0;
    }
    /// Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (Next() + 1) * 0.5 * (hi - lo); }

private:
    uint64_t _s;
};

double MidiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12);
}

/// Smooths the steps of band-limited saw and square waves (t: phase in [0, 1), dt: phase step).
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

enum class Wave { Sine, Triangle, Saw, Square, Pulse };

/// Phase-accumulating oscillator; the pulse wave has a quarter duty cycle.
class Osc {
public:
    double Step(Wave w, double hz) {
        const double dt = std::min(hz / Rate, 0.49);
        const double t = _phase;
        _phase += dt;
        if (_phase >= 1) _phase -= 1;
        switch (w) {
            case Wave::Sine:
                return std::sin(TwoPi * t);
            case Wave::Triangle:
                return t < 0.5 ? 4 * t - 1 : 3 - 4 * t;
            case Wave::Saw:
                return 2 * t - 1 - PolyBlep(t, dt);
            case Wave::Square: {
                double v = t < 0.5 ? 1 : -1;
                v += PolyBlep(t, dt);
                v -= PolyBlep(std::fmod(t + 0.5, 1.0), dt);
                return v;
            }
            case Wave::Pulse: {
                double v = t < 0.25 ? 1 : -1;
                v += PolyBlep(t, dt);
                v -= PolyBlep(std::fmod(t + 0.75, 1.0), dt);
                return v + 0.5;  // centred: the quarter pulse averages -0.5
            }
        }
        return 0;
    }

private:
    double _phase = 0;
};

/// State-variable filter (trapezoidal), stable while its cutoff moves every sample.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    Out Run(double x, double hz, double q) {
        const double g = std::tan(Pi * std::clamp(hz, 10.0, Rate * 0.45) / Rate);
        const double k = 1 / q;
        const double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = x - _ic2;
        const double v1 = a1 * _ic1 + a2 * v3;
        const double v2 = _ic2 + a2 * _ic1 + a3 * v3;
        _ic1 = 2 * v1 - _ic1;
        _ic2 = 2 * v2 - _ic2;
        return {v2, v1, x - k * v1 - v2};
    }

private:
    double _ic1 = 0, _ic2 = 0;
};

/// Linear ramp from 0 to 1 over `len` seconds (a click-free attack).
double Rise(double t, double len) {
    return std::clamp(t / len, 0.0, 1.0);
}
/// 1 until `end - len`, then a linear fade to 0 at `end` (a click-free release).
double Fall(double t, double end, double len) {
    return std::clamp((end - t) / len, 0.0, 1.0);
}
double Decay(double t, double tau) {
    return std::exp(-t / tau);
}
/// Exponential glide from `a` to `b` over `len` seconds, holding `b` afterwards.
double Glide(double t, double a, double b, double len) {
    return a * std::pow(b / a, std::clamp(t / len, 0.0, 1.0));
}

/// A clip being rendered: effects clip at their ends, music loops wrap round.
class Mix {
public:
    Mix(size_t frames, bool wrap) : _s(frames, 0.0), _wrap(wrap) {}
    void Add(long long i, double v) {
        const long long n = static_cast<long long>(_s.size());
        if (_wrap) {
            _s[static_cast<size_t>(((i % n) + n) % n)] += v;
        } else if (i >= 0 && i < n) {
            _s[static_cast<size_t>(i)] += v;
        }
    }
    /// Calls `f(t)` for each sample of a sound that starts at `start` seconds and lasts `dur` seconds,
    /// adding what it returns.
    template <class F>
    void Voice(double start, double dur, F&& f) {
        const long long first = std::llround(start * Rate);
        const long long count = std::llround(dur * Rate);
        for (long long i = 0; i < count; ++i) Add(first + i, f(static_cast<double>(i) / Rate));
    }
    template <class F>
    void VoiceAt(long long first, double dur, F&& f) {
        const long long count = std::llround(dur * Rate);
        for (long long i = 0; i < count; ++i) Add(first + i, f(static_cast<double>(i) / Rate));
    }
    Buffer& Samples() { return _s; }

private:
    Buffer _s;
    bool _wrap;
};

// ---------------------------------------------------------------------------------------------------------
// Instruments shared by the effects and the music

/// Soft mallet: a sine with a quick inharmonic overtone, like a marimba bar.
void Marimba(Mix& m, long long at, double hz, double amp, double len) {
    Osc a, b, c;
    m.VoiceAt(at, len + 0.3, [=](double t) mutable {
        const double env = Rise(t, 0.002) * Decay(t, 0.09 + 0.25 * len) * Fall(t, len + 0.3, 0.05);
        return amp * env *
               (a.Step(Wave::Sine, hz) + 0.35 * Decay(t, 0.02) * b.Step(Wave::Sine, hz * 3.93) +
                0.2 * c.Step(Wave::Sine, hz * 2));
    });
}

/// Glassy bell: two-operator phase modulation whose brightness falls with the note.
void Bell(Mix& m, long long at, double hz, double amp, double tau, double ratio = 3.5, double index = 2.2) {
    const double len = tau * 5;
    double car = 0, mod = 0;
    m.VoiceAt(at, len, [=](double t) mutable {
        const double i = index * Decay(t, tau * 0.4);
        const double v = std::sin(TwoPi * car + i * std::sin(TwoPi * mod));
        car = std::fmod(car + hz / Rate, 1.0);
        mod = std::fmod(mod + hz * ratio / Rate, 1.0);
        return amp * Rise(t, 0.001) * Decay(t, tau) * Fall(t, len, 0.03) * v;
    });
}

/// Plucked synth note through a low-pass whose cutoff closes after the attack.
void Pluck(Mix& m, long long at, double hz, double amp, double len, Wave w, double bright, double tau,
           double vibrato = 0) {
    Osc o, lfo, o2;
    Svf f;
    m.VoiceAt(at, len + 0.08, [=](double t) mutable {
        const double vib = vibrato > 0 ? 1 + vibrato * Rise(t - 0.12, 0.15) * lfo.Step(Wave::Sine, 5.5) : 1;
        const double x = o.Step(w, hz * vib) * 0.8 + 0.35 * o2.Step(Wave::Triangle, hz * vib * 0.5);
        const double cutoff = hz * (1.5 + bright * Decay(t, 0.08)) + 300;
        const double env = Rise(t, 0.003) * (0.35 + 0.65 * Decay(t, tau)) * Fall(t, len + 0.08, 0.08);
        return amp * env * f.Run(x, cutoff, 0.9).low;
    });
}

/// Warm chord pad: two slightly detuned saws, low-passed, with a slow attack.
void Pad(Mix& m, long long at, double hz, double amp, double len) {
    Osc a, b;
    Svf f;
    m.VoiceAt(at, len + 0.15, [=](double t) mutable {
        const double x = a.Step(Wave::Saw, hz * 1.004) + b.Step(Wave::Saw, hz * 0.996);
        const double env = Rise(t, 0.06) * Fall(t, len + 0.15, 0.15);
        return amp * env * f.Run(x, 1800 + 600 * Decay(t, 0.3), 0.7).low;
    });
}

/// Short off-beat chord stab.
void Stab(Mix& m, long long at, double hz, double amp, double len) {
    Osc a, b;
    Svf f;
    m.VoiceAt(at, len + 0.04, [=](double t) mutable {
        const double x = a.Step(Wave::Square, hz * 1.003) * 0.6 + b.Step(Wave::Saw, hz * 0.997) * 0.6;
        const double env = Rise(t, 0.003) * Decay(t, 0.09) * Fall(t, len + 0.04, 0.04);
        return amp * env * f.Run(x, 900 + 3500 * Decay(t, 0.05), 0.8).low;
    });
}

void Bass(Mix& m, long long at, double hz, double amp, double len) {
    Osc a, b;
    Svf f;
    m.VoiceAt(at, len + 0.03, [=](double t) mutable {
        const double x = a.Step(Wave::Triangle, hz) + 0.45 * b.Step(Wave::Square, hz);
        const double env = Rise(t, 0.004) * (0.55 + 0.45 * Decay(t, 0.12)) * Fall(t, len + 0.03, 0.03);
        // Enough upper harmonics that the line carries on a phone speaker.
        return amp * env * f.Run(x, 380 + 1400 * Decay(t, 0.06), 1.1).low;
    });
}

void Kick(Mix& m, long long at, double amp) {
    Osc o, knock;
    Noise n(11);
    Svf f;
    m.VoiceAt(at, 0.25, [=](double t) mutable {
        // A short sub thump under a knock near 180 Hz and a clicky beater, so the beat carries on a phone.
        const double hz = 62 + 140 * Decay(t, 0.025);
        const double body = Rise(t, 0.0015) * Decay(t, 0.07) * o.Step(Wave::Sine, hz);
        const double mid = 0.55 * Decay(t, 0.03) * knock.Step(Wave::Triangle, 180 + 160 * Decay(t, 0.01));
        const double click = 0.5 * f.Run(n.Next(), 2500, 0.8).band * Rise(t, 0.0005) * Decay(t, 0.004);
        return amp * Fall(t, 0.25, 0.03) * (0.7 * body + mid + click);
    });
}

void Snare(Mix& m, long long at, double amp, uint64_t seed = 23) {
    Osc o;
    Noise n(seed);
    Svf f;
    m.VoiceAt(at, 0.22, [=](double t) mutable {
        const double env = Rise(t, 0.001) * Fall(t, 0.22, 0.03);
        const double noise = f.Run(n.Next(), 3200, 0.6).band * Decay(t, 0.06);
        const double body = o.Step(Wave::Sine, 185 + 40 * Decay(t, 0.01)) * Decay(t, 0.04);
        return amp * env * (1.3 * noise + 0.6 * body);
    });
}

void Clap(Mix& m, long long at, double amp) {
    Noise n(31);
    Svf f;
    m.VoiceAt(at, 0.25, [=](double t) mutable {
        // Three quick bursts and a short tail, as hands never meet at once.
        double env = 0;
        for (double b : {0.0, 0.011, 0.022}) env += t >= b ? Rise(t - b, 0.0008) * Decay(t - b, 0.006) : 0;
        env += t >= 0.03 ? Decay(t - 0.03, 0.05) * 0.8 : 0;
        return amp * env * Fall(t, 0.25, 0.03) * f.Run(n.Next(), 1400, 0.9).band * 1.6;
    });
}

void Hat(Mix& m, long long at, double amp, bool open) {
    Noise n(open ? 47 : 43);
    Svf f;
    const double len = open ? 0.28 : 0.06;
    m.VoiceAt(at, len, [=](double t) mutable {
        const double env = Rise(t, 0.0008) * Decay(t, open ? 0.08 : 0.014) * Fall(t, len, 0.02);
        return amp * env * f.Run(n.Next(), 8500, 0.8).high;
    });
}

/// Bright wash of high noise (crash or sparkle).
void Crash(Mix& m, long long at, double amp, double len) {
    Noise n(59);
    Svf f;
    m.VoiceAt(at, len, [=](double t) mutable {
        const double env = Rise(t, 0.002) * Decay(t, len * 0.3) * Fall(t, len, 0.05);
        return amp * env * f.Run(n.Next(), 6000, 0.7).high;
    });
}

// ---------------------------------------------------------------------------------------------------------
// Effect cues: each short, bright and distinct, sized for a phone speaker (little below 200 Hz)

long long At(double seconds) {
    return std::llround(seconds * Rate);
}

/// Tiny wooden tick of a UI button.
Mix Button() {
    Mix m(At(0.08), false);
    Osc a, b;
    Noise n(3);
    m.Voice(0, 0.08, [&](double t) {
        const double env = Rise(t, 0.0006) * Fall(t, 0.08, 0.01);
        // A hard tip (3.1 kHz) on a hollow body (420 Hz): a woodblock, lighter than any cue of the race.
        return env * (a.Step(Wave::Sine, 3150) * Decay(t, 0.006) +
                      0.8 * b.Step(Wave::Sine, 420) * Decay(t, 0.012) + 0.25 * n.Next() * Decay(t, 0.0015));
    });
    return m;
}

/// Ratchet tick of the lottery's highlight stepping on: a dry, bright snap, lighter than a button.
Mix Tick() {
    Mix m(At(0.05), false);
    Noise n(71);
    Svf f;
    Osc ping;
    m.Voice(0, 0.05, [&](double t) {
        const double env = Rise(t, 0.0003) * Fall(t, 0.05, 0.01);
        const double snap = f.Run(n.Next(), 6300, 6).band * Decay(t, 0.002);
        return env * (0.5 * snap + ping.Step(Wave::Sine, 6300) * Decay(t, 0.01));
    });
    return m;
}

/// Quick upward chirp: jump, double jump and landing.
Mix Jump() {
    Mix m(At(0.18), false);
    Osc a, b;
    Svf f;
    m.Voice(0, 0.18, [&](double t) {
        const double hz = Glide(t, 380, 1150, 0.13);
        const double x = 0.6 * a.Step(Wave::Square, hz) + 0.5 * b.Step(Wave::Sine, hz * 2);
        const double env = Rise(t, 0.004) * (1 - 0.5 * std::min(1.0, t / 0.15)) * Fall(t, 0.18, 0.05);
        return env * f.Run(x, 4500, 0.7).low;
    });
    return m;
}

/// Springboard throw: a rising boing with a spring's wobble.
Mix SpringJump() {
    Mix m(At(0.55), false);
    Osc a, b, lfo;
    m.Voice(0, 0.55, [&](double t) {
        const double wobble = 1 + 0.11 * Decay(t, 0.16) * lfo.Step(Wave::Sine, 21);
        const double hz = Glide(t, 220, 700, 0.38) * wobble;
        const double env = Rise(t, 0.004) * Decay(t, 0.3) * Fall(t, 0.55, 0.08);
        return env * (0.8 * a.Step(Wave::Triangle, hz) + 0.35 * b.Step(Wave::Sine, hz * 2));
    });
    // The coil's ring: a high metallic partial that shivers with the wobble.
    Osc coil, shiver;  // rings out once the board has sprung
    m.Voice(0.15, 0.35, [&](double t) {
        const double hz = 3400 * (1 + 0.02 * shiver.Step(Wave::Sine, 21));
        return 0.3 * Rise(t, 0.002) * Decay(t, 0.12) * Fall(t, 0.4, 0.05) * coil.Step(Wave::Sine, hz);
    });
    Noise n(5);
    Svf f;
    m.Voice(0, 0.3, [&](double t) {
        return 0.06 * Rise(t, 0.05) * Fall(t, 0.3, 0.15) * f.Run(n.Next(), Glide(t, 900, 5000, 0.3), 2).band;
    });
    return m;
}

/// Two-tone bell ping of a picked-up coin.
Mix Coin() {
    Mix m(At(0.45), false);
    Osc a, b, c;
    Svf f;
    m.Voice(0, 0.45, [&](double t) {
        const double hz = t < 0.075 ? MidiHz(83) : MidiHz(88);  // B5 then E6
        const double env = Rise(t, 0.002) * (t < 0.075 ? 1 : Decay(t - 0.075, 0.12)) * Fall(t, 0.45, 0.05);
        const double x = 0.5 * f.Run(a.Step(Wave::Square, hz), 6000, 0.7).low +
                         0.55 * b.Step(Wave::Sine, hz) + 0.15 * c.Step(Wave::Sine, hz * 2);
        return env * x;
    });
    return m;
}

/// Rubbery knock-back: a wobbling squelch.
Mix Hit() {
    Mix m(At(0.42), false);
    Osc a, b, lfo, lfo2;
    m.Voice(0, 0.42, [&](double t) {
        const double w = lfo.Step(Wave::Sine, 13);
        const double hz = Glide(t, 340, 170, 0.3) * (1 + 0.18 * Decay(t, 0.12) * w);
        const double trem = 1 + 0.3 * Decay(t, 0.2) * lfo2.Step(Wave::Sine, 13);
        const double env = Rise(t, 0.003) * Decay(t, 0.12) * trem * Fall(t, 0.42, 0.06);
        return env * (0.8 * a.Step(Wave::Triangle, hz) + 0.3 * b.Step(Wave::Sine, hz * 2.01));
    });
    Noise n(7);
    Svf f;
    m.Voice(0, 0.08, [&](double t) {
        return 0.7 * Rise(t, 0.001) * Decay(t, 0.018) * Fall(t, 0.08, 0.02) * f.Run(n.Next(), 1100, 0.8).low;
    });
    return m;
}

/// Death on a hazard: a low thud and a descending cartoon buzz.
Mix Death() {
    Mix m(At(0.75), false);
    Osc k;
    Noise n(13);
    Svf nf;
    m.Voice(0, 0.2, [&](double t) {
        const double thud = k.Step(Wave::Sine, 60 + 160 * Decay(t, 0.025)) * Decay(t, 0.06);
        const double smack = nf.Run(n.Next(), 3000, 0.9).band * Decay(t, 0.04);
        return Rise(t, 0.001) * Fall(t, 0.2, 0.03) * (0.9 * thud + 1.6 * smack);
    });
    Osc a, b, lfo;
    Svf f;
    m.Voice(0.03, 0.72, [&](double t) {
        const double hz = Glide(t, 320, 70, 0.62) * (1 + 0.04 * lfo.Step(Wave::Sine, 9));
        const double x = a.Step(Wave::Saw, hz) + b.Step(Wave::Saw, hz * 1.012);
        const double env = Rise(t, 0.012) * (1 - 0.6 * t / 0.72) * Fall(t, 0.72, 0.1);
        return 0.4 * env * f.Run(x, 2600, 0.8).low;
    });
    return m;
}

/// Death on an electric hazard: a jittering, humming zap with a few sparks.
Mix ElectroDeath() {
    Mix m(At(0.8), false);
    Osc a, b, hum;
    Noise jitter(17);
    Svf f;
    double held = 1;
    long long i = 0;
    m.Voice(0, 0.8, [&](double t) {
        if (i++ % 320 == 0) held = 1 + 0.16 * jitter.Next();  // a new jitter step every 7 ms
        const double hz = Glide(t, 700, 110, 0.7) * held;
        const double buzz = a.Step(Wave::Saw, hz) * 0.6 + b.Step(Wave::Square, hz * 0.5) * 0.4;
        const double am = 0.55 + 0.45 * hum.Step(Wave::Square, 55);
        const double env = Rise(t, 0.002) * (1 - 0.55 * t / 0.8) * Fall(t, 0.8, 0.1);
        return 0.6 * env * am * f.Run(buzz, 1200, 0.9).low;
    });
    // Sparks: short crackles of high noise, thinning out as the zap dies.
    Noise when(19);
    for (int k = 0; k < 14; ++k) {
        const double at = 0.55 * std::pow(when.Range(0, 1), 1.6);
        const double amp = 0.6 * (1 - at / 0.7);
        Noise n(100 + k);
        Svf sf;
        m.Voice(at, 0.012, [&, amp](double t) {
            return amp * Rise(t, 0.0005) * Decay(t, 0.003) * Fall(t, 0.012, 0.002) *
                   sf.Run(n.Next(), 7000, 0.7).high;
        });
    }
    return m;
}

/// Speed-up ring: a rising whoosh with a shining tone and a ting at the top.
Mix SpeedUp() {
    Mix m(At(0.65), false);
    Noise n(29);
    Svf f;
    Osc tone, tone2;
    m.Voice(0, 0.65, [&](double t) {
        const double fc = Glide(t, 1200, 9000, 0.5);
        const double env = Rise(t, 0.004) * (0.6 + 0.4 * Rise(t, 0.3)) *
                           (t < 0.5 ? 1 : Decay(t - 0.5, 0.05)) * Fall(t, 0.65, 0.04);
        const double whoosh = f.Run(n.Next(), fc, 2.2).band;
        const double hz = Glide(t, 1040, 3120, 0.5);
        return env * (1.2 * whoosh + 0.18 * tone.Step(Wave::Sine, hz) +
                      0.08 * tone2.Step(Wave::Triangle, hz * 1.5));
    });
    // The racer's surge: a low swell under the rush.
    Osc surge;
    m.Voice(0, 0.5, [&](double t) {
        return 0.5 * Rise(t, 0.08) * Fall(t, 0.5, 0.2) * surge.Step(Wave::Sine, Glide(t, 80, 160, 0.4));
    });
    Bell(m, At(0), MidiHz(100), 0.3, 0.06, 2.0, 1.0);      // E7 as the ring is touched
    Bell(m, At(0.44), MidiHz(112), 0.22, 0.05, 2.0, 1.0);  // E8 at the top
    return m;
}

/// Chest key: a sparkling arpeggio up an E major chord with tinkles after it.
Mix BoxKey() {
    Mix m(At(0.95), false);
    const int notes[] = {88, 92, 95, 100};  // E6 G#6 B6 E7
    for (int k = 0; k < 4; ++k) Bell(m, At(0.06 * k), MidiHz(notes[k]), 0.34, 0.12 + 0.04 * k, 2.0, 1.4);
    Noise r(37);
    for (int k = 0; k < 9; ++k) {
        const double when = r.Range(0.2, 0.7);
        const double note = notes[static_cast<int>(r.Range(0, 3.999))] + 12;
        Bell(m, At(when), MidiHz(note), 0.06 * (1 - (when - 0.2) / 0.7), 0.04, 2.0, 0.6);
    }
    Crash(m, At(0.18), 0.025, 0.7);
    return m;
}

/// Chest opening: a lid whoosh, a quick run up and a brassy major chord.
Mix BoxOpen() {
    Mix m(At(1.35), false);
    Noise n(41);
    Svf nf;
    m.Voice(0, 0.25, [&](double t) {
        return 0.18 * Rise(t, 0.12) * Fall(t, 0.25, 0.1) *
               nf.Run(n.Next(), Glide(t, 700, 4000, 0.25), 1.8).band;
    });
    auto brass = [&m](double start, double hz, double amp, double len) {
        Osc a, b, lfo;
        Svf f;
        m.Voice(start, len, [=](double t) mutable {
            const double vib = 1 + 0.005 * Rise(t - 0.2, 0.2) * lfo.Step(Wave::Sine, 5.5);
            const double x = a.Step(Wave::Saw, hz * vib) + 0.5 * b.Step(Wave::Square, hz * vib * 1.002);
            const double cutoff = hz * (1.2 + 4 * Rise(t, 0.015) * (0.4 + 0.6 * Decay(t, 0.25)));
            const double env =
                Rise(t, 0.005) * (0.7 + 0.3 * Decay(t, 0.15)) * Fall(t, len, std::min(0.3, len / 2));
            return amp * env * f.Run(x, cutoff, 0.9).low;
        });
    };
    brass(0.00, MidiHz(67), 0.5, 0.1);   // G4
    brass(0.09, MidiHz(72), 0.45, 0.1);  // C5
    brass(0.18, MidiHz(76), 0.45, 0.1);  // E5
    for (int note : {72, 76, 79, 84}) brass(0.27, MidiHz(note), 0.16, 1.05);
    Bass(m, At(0.27), MidiHz(48), 0.3, 0.9);
    Crash(m, At(0.27), 0.09, 0.8);
    for (int k = 0; k < 4; ++k) Bell(m, At(0.3 + 0.05 * k), MidiHz(96 + 4 * k - (k == 3 ? 1 : 0)), 0.08, 0.1);
    return m;
}

/// End of a race: a bright "level clear" jingle over a held chord.
Mix Finish() {
    Mix m(At(2.3), false);
    struct N {
        double at, len;
        int note;
    };
    const N melody[] = {{0.00, 0.12, 79}, {0.12, 0.12, 84}, {0.24, 0.12, 88},
                        {0.36, 0.34, 91}, {0.72, 0.12, 88}, {0.84, 1.1, 91}};
    for (const N& n : melody) {
        Pluck(m, At(n.at), MidiHz(n.note - 12), 0.32, n.len, Wave::Square, 6, 0.4, n.len > 0.3 ? 0.006 : 0);
        Bell(m, At(n.at), MidiHz(n.note), 0.2, 0.15, 2.0, 1.2);
    }
    for (int note : {60, 64, 67}) Stab(m, At(0.36), MidiHz(note), 0.16, 0.3);
    for (int note : {60, 64, 67, 72}) Pad(m, At(0.84), MidiHz(note), 0.09, 1.1);

    for (int k = 0; k < 6; ++k) Snare(m, At(0.48 + 0.04 * k), 0.08 + 0.04 * k, 23 + k);
    Crash(m, At(0.84), 0.4, 1.0);
    return m;
}

/// Pole vault start: the pole flexes (a low springy bow) and flings the racer up on a fast plucked run
/// into a held A major chord: tonal, with no rushing noise, so it is never taken for a speed-up ring.
Mix PoleJump() {
    Mix m(At(0.85), false);
    Osc bow, bow2;
    Svf bf;
    m.Voice(0, 0.16, [&](double t) {
        const double hz = Glide(t, 520, 300, 0.14);
        const double x = bow.Step(Wave::Saw, hz) + 0.5 * bow2.Step(Wave::Square, hz * 1.5);
        const double env = Rise(t, 0.003) * Decay(t, 0.07) * Fall(t, 0.16, 0.04);
        return 0.45 * env * bf.Run(x, 2800, 1.6).low;
    });
    const int run[] = {81, 85, 88, 93, 97};  // A5 C#6 E6 A6 C#7
    for (int k = 0; k < 5; ++k) Pluck(m, At(0.1 + 0.035 * k), MidiHz(run[k]), 0.3, 0.09, Wave::Pulse, 5, 0.1);
    for (int note : {88, 93, 97}) Pluck(m, At(0.28), MidiHz(note), 0.18, 0.45, Wave::Square, 3, 0.3, 0.006);
    Bass(m, At(0.28), MidiHz(45), 0.35, 0.4);
    return m;
}

/// Vault bar cleared: a paper-like flutter and a quick plucked roll up a C major chord.
Mix PoleEnd() {
    Mix m(At(0.5), false);
    Noise n(61), level(67);
    Svf f;
    double flap = 1, phase = 0;
    m.Voice(0, 0.36, [&](double t) {
        phase += Glide(t, 38, 18, 0.36) / Rate;
        if (phase >= 1) {
            phase -= 1;
            flap = level.Range(0.4, 1);
        }
        const double shape = std::pow(std::sin(Pi * phase), 4);
        const double env = Rise(t, 0.01) * Decay(t, 0.15) * Fall(t, 0.36, 0.05);
        return 0.9 * env * flap * shape * f.Run(n.Next(), 6000, 1.4).band;
    });
    const int roll[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int k = 0; k < 4; ++k) Marimba(m, At(0.03 + 0.035 * k), MidiHz(roll[k]), 0.2, 0.25);
    return m;
}

/// End of a vault or a lost pole: the pole clatters down, two hollow bamboo knocks and a short rattle,
/// bright and dry; nothing of the falling squelch of a knock-back.
Mix Stick() {
    Mix m(At(0.4), false);
    auto knock = [&m](double at, double hz, double amp) {
        Osc a, b;
        Noise n(static_cast<uint64_t>(hz));
        Svf f;
        m.Voice(at, 0.12, [=](double t) mutable {
            const double tone = a.Step(Wave::Sine, hz) * Decay(t, 0.025) +
                                0.45 * b.Step(Wave::Sine, hz * 2.76) * Decay(t, 0.01);
            const double tap = f.Run(n.Next(), hz * 3, 2.5).band * Decay(t, 0.003);
            return amp * Rise(t, 0.0004) * Fall(t, 0.12, 0.02) * (tone + 0.8 * tap);
        });
    };
    knock(0.0, 2600, 0.7);
    knock(0.085, 3100, 0.5);
    Osc thunk;
    m.Voice(0, 0.1, [&](double t) {
        return 0.8 * Rise(t, 0.0005) * Decay(t, 0.03) * Fall(t, 0.1, 0.02) * thunk.Step(Wave::Sine, 230);
    });
    Noise when(73);
    for (int k = 0; k < 5; ++k)
        knock(0.16 + 0.035 * k + 0.01 * when.Next(), 2800 + 400 * when.Next(), 0.2 - 0.03 * k);
    return m;
}

// ---------------------------------------------------------------------------------------------------------
// Music loops

enum class Lead { Marimba, Square, Bell, Saw, Pulse };

/// One loop: 4/4 bars at a tempo, a chord per bar and one pattern of sixteen steps per layer (repeated
/// every bar). Pattern characters: drums 'X' loud, 'x' soft; bass 'R' root, 'O' octave, '5' fifth, '3'
/// third; chords 'x' stab, 'P' pad to the next event; arpeggio digits index the chord tones upward.
struct Song {
    double bpm;
    int bars;
    std::vector<std::string> chords;  ///< one per bar: root and "", "m", "7", "maj7", "m7", "sus4"
    std::string melody;  ///< "E5:2" (pitch and length in eighths, default 1), "r" rests, "|" bars
    int melodyShift;     ///< semitones added to the melody
    Lead lead;
    double leadAmp;
    bool echo;  ///< dotted-eighth echo on the lead
    std::string kick, snare, clap, hat, openHat, bass, chord, arp;
    /// The sections, one pass of the bars each: 'A' everything as written; 'B' a breakdown (no kick or
    /// snare, held pads, a rippling arpeggio, the tune an octave up and softer); 'C' a lift (busier hats,
    /// open hats on the off-beats, the arpeggio over the full band); 'D' the groove without the tune.
    std::string sections = "A";
};

int PitchClass(const std::string& s, size_t& i) {
    static const std::map<char, int> base = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                             {'G', 7}, {'A', 9}, {'B', 11}};
    const auto it = base.find(s.at(i));
    if (it == base.end()) throw std::runtime_error("bad note name in \"" + s + "\"");
    int pc = it->second;
    ++i;
    if (i < s.size() && s[i] == '#') ++pc, ++i;
    if (i < s.size() && s[i] == 'b') --pc, ++i;
    return pc;
}

/// Chord tones as MIDI notes, root in the octave from C4.
std::vector<int> ChordTones(const std::string& name) {
    size_t i = 0;
    const int root = 60 + PitchClass(name, i);
    const std::string q = name.substr(i);
    std::vector<int> iv;
    if (q.empty())
        iv = {0, 4, 7};
    else if (q == "m")
        iv = {0, 3, 7};
    else if (q == "7")
        iv = {0, 4, 7, 10};
    else if (q == "maj7")
        iv = {0, 4, 7, 11};
    else if (q == "m7")
        iv = {0, 3, 7, 10};
    else if (q == "sus4")
        iv = {0, 5, 7};
    else
        throw std::runtime_error("unknown chord " + name);
    std::vector<int> out;
    for (int v : iv) out.push_back(root + v);
    return out;
}

struct Note {
    double step;  // sixteenths from the loop start
    double len;   // sixteenths
    int midi;     // -1 for a rest
};

std::vector<Note> ParseMelody(const std::string& text, int bars) {
    std::vector<Note> out;
    std::istringstream in(text);
    std::string tok;
    double step = 0;
    while (in >> tok) {
        if (tok == "|") continue;
        const size_t colon = tok.find(':');
        const std::string pitch = tok.substr(0, colon);
        const double eighths = colon == std::string::npos ? 1 : std::stod(tok.substr(colon + 1));
        int midi = -1;
        if (pitch != "r") {
            size_t i = 0;
            const int pc = PitchClass(pitch, i);
            midi = 12 * (std::stoi(pitch.substr(i)) + 1) + pc;
        }
        out.push_back({step, eighths * 2, midi});
        step += eighths * 2;
    }
    if (std::abs(step - bars * 16) > 1e-9)
        throw std::runtime_error("melody lasts " + std::to_string(step / 16) + " bars, not " +
                                 std::to_string(bars));
    return out;
}

/// Samples of the song's end that come before its first downbeat in the file.
constexpr long long LoopLeadIn = Rate / 100;

/// Renders a song on a circular buffer of exactly its length, so the loop point is seamless.
Mix RenderSong(const Song& s) {
    const int passes = static_cast<int>(s.sections.size());
    const int bars = s.bars * passes;
    const long long frames = std::llround(bars * 4 * 60.0 / s.bpm * Rate);
    const int steps = bars * 16;
    const double stepSec = 60.0 / s.bpm / 4;
    auto at = [&](double step) { return std::llround(step * static_cast<double>(frames) / steps); };
    for (const std::string* p : {&s.kick, &s.snare, &s.clap, &s.hat, &s.openHat, &s.bass, &s.chord, &s.arp})
        if (!p->empty() && p->size() != 16) throw std::runtime_error("a pattern needs sixteen steps: " + *p);
    if (static_cast<int>(s.chords.size()) != s.bars) throw std::runtime_error("one chord per bar");
    for (char c : s.sections)
        if (c < 'A' || c > 'D') throw std::runtime_error("unknown section " + std::string(1, c));

    Mix drums(frames, true), bass(frames, true), chords(frames, true), arp(frames, true), lead(frames, true);
    auto hitAmp = [](char c) { return c == 'X' ? 1.0 : c == 'x' ? 0.6 : 0.0; };
    // Length in steps from step i of a pattern to its next event (or the end of the bar).
    auto gap = [](const std::string& p, int i) {
        int j = i + 1;
        while (j < 16 && p[j] == '.') ++j;
        return j - i;
    };
    const std::string rippling = "0123210123452101";
    for (int pass = 0; pass < passes; ++pass) {
        const char part = s.sections[static_cast<size_t>(pass)];
        const bool breakdown = part == 'B', lift = part == 'C';
        const std::string& arpPattern = breakdown || (lift && s.arp.empty()) ? rippling : s.arp;
        for (int bar = 0; bar < s.bars; ++bar) {
            const std::vector<int> tones = ChordTones(s.chords[static_cast<size_t>(bar)]);
            for (int i = 0; i < 16; ++i) {
                const double step = (pass * s.bars + bar) * 16 + i;
                const long long t0 = at(step);
                if (!breakdown) {
                    if (!s.kick.empty() && hitAmp(s.kick[i]) > 0) Kick(drums, t0, 0.55 * hitAmp(s.kick[i]));
                    if (!s.snare.empty() && hitAmp(s.snare[i]) > 0)
                        Snare(drums, t0, 0.5 * hitAmp(s.snare[i]));
                    if (!s.clap.empty() && hitAmp(s.clap[i]) > 0) Clap(drums, t0, 0.45 * hitAmp(s.clap[i]));
                }
                const char hat = lift ? (i % 2 == 0 ? 'x' : 'X') : s.hat.empty() ? '.' : s.hat[i];
                if (hitAmp(hat) > 0 && !(breakdown && i % 4 != 2))
                    Hat(drums, t0, (breakdown ? 0.12 : 0.22) * hitAmp(hat), false);
                const char open = lift ? (i % 4 == 2 ? 'X' : '.') : s.openHat.empty() ? '.' : s.openHat[i];
                if (!breakdown && hitAmp(open) > 0) Hat(drums, t0, 0.16 * hitAmp(open), true);
                if (!s.bass.empty() && s.bass[i] != '.' && !(breakdown && i % 8 != 0)) {
                    // The line sits an octave above the sub range, so a phone's speaker still plays it.
                    const int root = tones[0] - 12;
                    const char c = s.bass[i];
                    const int note = c == 'O'   ? root + 12
                                     : c == '5' ? root + 7
                                     : c == '3' ? tones[1] - 12
                                                : root;
                    const double len = breakdown ? 8 * stepSec * 0.9 : gap(s.bass, i) * stepSec * 0.85;
                    Bass(bass, t0, MidiHz(note), breakdown ? 0.12 : 0.22, len);
                }
                const char chord = breakdown ? (i == 0 ? 'P' : '.') : s.chord.empty() ? '.' : s.chord[i];
                if (chord != '.') {
                    const double len = breakdown ? 16 * stepSec : gap(s.chord, i) * stepSec;
                    for (int n : tones) {
                        if (chord == 'P')
                            Pad(chords, t0, MidiHz(n), breakdown ? 0.06 : 0.09, len * 0.95);
                        else
                            Stab(chords, t0, MidiHz(n), 0.18, std::min(len * 0.6, 0.14));
                    }
                }
                if (!arpPattern.empty() && arpPattern[i] != '.') {
                    const int k = arpPattern[i] - '0';
                    const int n = tones[k % tones.size()] + 12 * (k / static_cast<int>(tones.size()));
                    Pluck(arp, t0, MidiHz(n + 12),
                          lift        ? 0.1
                          : breakdown ? 0.08
                                      : 0.13,
                          stepSec * 0.9, Wave::Pulse, 3, 0.05);
                }
            }
        }
        if (part == 'D') continue;  // the groove section leaves the tune out
        for (const Note& n : ParseMelody(s.melody, s.bars)) {
            if (n.midi < 0) continue;
            const double hz = MidiHz(n.midi + s.melodyShift + (breakdown ? 12 : 0));
            const double amp = s.leadAmp * (breakdown ? 0.55 : 1.0);
            const double len = n.len * stepSec * 0.92;
            const long long t0 = at(pass * s.bars * 16 + n.step);
            switch (s.lead) {
                case Lead::Marimba:
                    Marimba(lead, t0, hz, amp, len);
                    break;
                case Lead::Bell:
                    Bell(lead, t0, hz, amp, 0.18 + 0.1 * len, 1.0, 1.8);
                    break;
                case Lead::Square:
                    Pluck(lead, t0, hz, amp, len, Wave::Square, 4, 0.3, len > 0.3 ? 0.006 : 0);
                    break;
                case Lead::Pulse:
                    Pluck(lead, t0, hz, amp, len, Wave::Pulse, 5, 0.25, len > 0.3 ? 0.007 : 0);
                    break;
                case Lead::Saw:
                    Pluck(lead, t0, hz, amp, len, Wave::Saw, 3, 0.4, len > 0.3 ? 0.005 : 0);
                    break;
            }
        }
    }

    Mix out(frames, true);
    const long long echoGap = std::llround(3 * stepSec * Rate);
    for (long long i = 0; i < frames; ++i) {
        double v = drums.Samples()[i] + bass.Samples()[i] + chords.Samples()[i] + arp.Samples()[i] +
                   lead.Samples()[i];
        if (s.echo) {
            // Feed-forward taps read round the loop, so the echo of the last notes lands on the first bars.
            for (int tap = 1; tap <= 3; ++tap)
                v += std::pow(0.33, tap) *
                     lead.Samples()[static_cast<size_t>(((i - tap * echoGap) % frames + frames) % frames)];
        }
        // The file starts 10 ms before the first downbeat, so its loop point lies in the smooth tail of the
        // last bar rather than on the attack of the first kick.
        out.Samples()[static_cast<size_t>((i + LoopLeadIn) % frames)] = v;
    }
    return out;
}

Song HomeSong() {  // "BGM:bg": friendly and bouncy
    Song s;
    s.bpm = 120;
    s.bars = 8;
    s.chords = {"C", "G", "Am", "F", "C", "G", "F", "G"};
    s.melody =
        "E5 G5 C6:2 B5 G5 E5:2 | D5:2 G5 B5 A5:2 G5:2 | A5 C6 E6:2 D6 C6 A5:2 | C6:2 A5 F5 G5:3 r | "
        "E5 G5 C6:2 D6 E6 D6:2 | B5:2 G5 D6 B5:2 r:2 | A5 C6 F6:2 E6 D6 C6:2 | D6:2 B5 G5 B5:2 D5:2";
    s.melodyShift = 0;
    s.lead = Lead::Marimba;
    s.leadAmp = 0.5;
    s.echo = true;
    s.kick = "X.......X.......";
    s.clap = "....X.......X...";
    s.hat = "..x...x...x...x.";
    s.bass = "R..O..R.5..O..R.";
    s.chord = "..x...x...x...x.";
    s.arp = "";
    s.sections = "ABC";
    return s;
}

Song FadeSong() {  // "BGM:bg1": four on the floor with off-beat stabs
    Song s;
    s.bpm = 128;
    s.bars = 8;
    s.chords = {"G", "Em", "C", "D", "G", "Em", "C", "D"};
    s.melody =
        "B4 D5 G5:2 F#5 G5 A5:2 | G5:2 E5:2 B4 E5 G5:2 | E5 G5 C6:2 B5 A5 G5:2 | F#5:2 A5:2 D5:3 r | "
        "B4 D5 G5:2 A5 B5 D6:2 | B5:2 G5 E5 G5:2 B5:2 | C6 B5 A5 G5 E5:2 G5:2 | A5:2 F#5:2 D5:2 A4:2";
    s.melodyShift = 0;
    s.lead = Lead::Square;
    s.leadAmp = 0.36;
    s.echo = true;
    s.kick = "X...X...X...X...";
    s.clap = "....X.......X...";
    s.hat = "xxx.xxx.xxx.xxx.";
    s.openHat = "..X...X...X...X.";
    s.bass = "R.O.R.O.R.O.R.O.";
    s.chord = "..x...x...x...x.";
    s.arp = "";
    s.sections = "ABC";
    return s;
}

Song OnlyUsSong() {  // "BGM:bg2": warm and sweet, bells over a rippling arpeggio
    Song s;
    s.bpm = 96;
    s.bars = 4;
    s.chords = {"F", "Am", "Bb", "C"};
    s.melody = "A5:3 G5 F5:2 C5:2 | E5:2 A5:2 C6:3 A5 | D6:2 C6 Bb5 A5:2 F5:2 | G5:3 A5 Bb5:2 E5:2";
    s.melodyShift = 0;
    s.lead = Lead::Bell;
    s.leadAmp = 0.5;
    s.echo = true;
    s.kick = "X.....x.X.......";
    s.snare = "....X.......X...";
    s.hat = "x.x.x.x.x.x.x.xx";
    s.bass = "R.....R.5...O...";
    s.chord = "P...............";
    s.arp = "0123210123452101";
    s.sections = "ABACD";
    return s;
}

Song NightdriveSong() {  // "BGM:bg3": driving, a touch of mystery, echoing saw lead
    Song s;
    s.bpm = 140;
    s.bars = 8;
    s.chords = {"Am", "F", "C", "G", "Am", "F", "C", "E"};
    s.melody =
        "A5 r A5 C6 E6:2 D6 C6 | C6:2 A5:2 F5:2 A5:2 | G5 r G5 C6 E6:2 D6 E6 | D6:3 B5 G5:2 B5:2 | "
        "A5 r A5 C6 E6:2 G6 E6 | F6:2 E6 D6 C6:2 A5:2 | E6:2 D6 C6 G5:2 C6:2 | B5:2 G#5:2 E5:2 G#5 B5";
    s.melodyShift = -12;
    s.lead = Lead::Saw;
    s.leadAmp = 0.36;
    s.echo = true;
    s.kick = "X.....X.X.......";
    s.snare = "....X.......X..x";
    s.hat = "xxxxxxxxxxxxxxxx";
    s.bass = "R.R.O.R.R.R.O.5.";
    s.chord = "P.......P.......";
    s.arp = "0.1.2.1.0.1.2.3.";
    s.sections = "ABCD";
    return s;
}

Song TailwindSong() {  // "BGM:bg4": fast and bright chip-style pulse lead
    Song s;
    s.bpm = 150;
    s.bars = 8;
    s.chords = {"D", "A", "Bm", "G", "D", "A", "G", "A"};
    s.melody =
        "F#5 A5 D6 A5 F#5 A5 D6:2 | E6 C#6 A5 C#6 E6:2 C#6:2 | D6 B5 F#5 B5 D6:2 F#6:2 | E6:2 D6 B5 G5:2 "
        "B5:2 | "
        "A5 D6 F#6 E6 D6:2 A5:2 | C#6 E6 A6:2 G6 F#6 E6:2 | D6 B5 G5 B5 D6 E6 F#6:2 | E6:2 C#6:2 A5:2 E5:2";
    s.melodyShift = -12;
    s.lead = Lead::Pulse;
    s.leadAmp = 0.32;
    s.echo = false;
    s.kick = "X...X...X...X.x.";
    s.snare = "....X.......X...";
    s.hat = "x.xxx.xxx.xxx.xx";
    s.openHat = "..X.......X.....";
    s.bass = "RORORORORORORORO";
    s.chord = "x..x..x...x..x..";
    s.arp = "";
    s.sections = "ABCD";
    return s;
}

// ---------------------------------------------------------------------------------------------------------
// Writing

struct Recipe {
    std::function<Mix()> make;
    /// Loudness the clip is mastered to, LUFS: the loudest 400 ms of an effect, the whole of a music loop.
    /// Reward cues stand above routine ones; a cue heard many times a race (jump, coin) stays modest.
    double lufs;
};

/// The highest peak of a clip after mastering: headroom for the encoder and for sounds that overlap.
constexpr double PeakCeiling = 0.84;

const std::map<std::string, Recipe>& Recipes() {
    static const std::map<std::string, Recipe> s_recipes = {
        {"Common:button", {Button, -22}},
        {"Common:tick", {Tick, -25}},
        {"BGM:bg1", {[] { return RenderSong(FadeSong()); }, -16}},
        {"BGM:bg2", {[] { return RenderSong(OnlyUsSong()); }, -16}},
        {"BGM:bg3", {[] { return RenderSong(NightdriveSong()); }, -16}},
        {"BGM:bg4", {[] { return RenderSong(TailwindSong()); }, -16}},
        {"BGM:bg", {[] { return RenderSong(HomeSong()); }, -16}},
        {"SFX:eDeath", {ElectroDeath, -13}},
        {"SFX:coin", {Coin, -17.5}},
        {"SFX:finish", {Finish, -11}},
        {"SFX:boxKey", {BoxKey, -11}},
        {"SFX:death", {Death, -13}},
        {"SFX:boxOpen", {BoxOpen, -11}},
        {"SFX:jump", {Jump, -19.5}},
        {"SFX:hit", {Hit, -14}},
        {"SFX:stick", {Stick, -18.5}},
        {"SFX:springJump", {SpringJump, -15}},
        {"SFX:speedUp", {SpeedUp, -14}},
        {"SFX:poleJump", {PoleJump, -12}},
        {"SFX:poleEnd", {PoleEnd, -11.5}},
    };
    return s_recipes;
}

/// Scales a clip to its loudness; peaks that would then pass the ceiling are rounded off by a soft knee (an
/// effect whose peaks stand far above its body is first brought down so that the knee shapes 3 dB at most).
void Master(Buffer& s, double lufs, bool loop) {
    const std::vector<float> f(s.begin(), s.end());
    const double now = loop ? vxloud::Integrated(f, 1, Rate) : vxloud::Momentary(f, 1, Rate);
    if (!std::isfinite(now))
        throw std::runtime_error("cannot measure a clip's loudness: " + std::to_string(now));
    const double gain = std::pow(10.0, (lufs - now) / 20);
    double peak = 0;
    for (double& v : s) peak = std::max(peak, std::abs(v *= gain));
    if (peak <= PeakCeiling) return;
    // Peaks far past the ceiling would be squashed: the clip comes down until they are within 3 dB of it.
    if (!loop && peak > 1.41 * PeakCeiling) {
        for (double& v : s) v *= 1.41 * PeakCeiling / peak;
    }
    // Above the knee a sample bends smoothly towards the ceiling, never reaching it.
    const double knee = 0.6 * PeakCeiling, room = PeakCeiling - knee;
    for (double& v : s) {
        const double a = std::abs(v);
        if (a > knee) v = std::copysign(knee + room * std::tanh((a - knee) / room), v);
    }
}

/// The Ogg page checksum (polynomial 0x04c11db7, no reflection, zero start).
uint32_t OggCrc(const unsigned char* p, size_t n) {
    static const auto s_table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = r & 0x80000000u ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ s_table[((crc >> 24) ^ p[i]) & 0xff];
    return crc;
}

/// Replaces the stream serial number of every page (the encoder draws it from the clock) and re-seals the
/// page checksums, so that the file is the same on every run.
void FixSerial(std::string& bytes, uint32_t serial) {
    size_t pos = 0;
    while (pos + 27 <= bytes.size()) {
        if (bytes.compare(pos, 4, "OggS") != 0) throw std::runtime_error("not an Ogg page");
        auto* p = reinterpret_cast<unsigned char*>(&bytes[pos]);
        const size_t segments = p[26];
        if (pos + 27 + segments > bytes.size()) throw std::runtime_error("truncated Ogg page");
        size_t body = 0;
        for (size_t k = 0; k < segments; ++k) body += p[27 + k];
        const size_t size = 27 + segments + body;
        if (pos + size > bytes.size()) throw std::runtime_error("truncated Ogg page");
        for (int k = 0; k < 4; ++k) p[14 + k] = static_cast<unsigned char>(serial >> (8 * k));
        for (int k = 0; k < 4; ++k) p[22 + k] = 0;
        const uint32_t crc = OggCrc(p, size);
        for (int k = 0; k < 4; ++k) p[22 + k] = static_cast<unsigned char>(crc >> (8 * k));
        pos += size;
    }
    if (pos != bytes.size()) throw std::runtime_error("trailing bytes after the last Ogg page");
}

uint32_t NameHash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

void WriteOgg(const fs::path& file, const Buffer& samples, const std::string& name, double quality) {
    std::vector<float> pcm(samples.begin(), samples.end());
    SF_INFO info{};
    info.samplerate = Rate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error("cannot write " + file.string() + ": " + sf_strerror(nullptr));
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    // In pieces: the encoder works on the stack in proportion to one write, which a long loop overflows.
    sf_count_t written = 0;
    for (size_t at = 0; at < pcm.size(); at += 4096)
        written += sf_writef_float(f, pcm.data() + at,
                                   static_cast<sf_count_t>(std::min<size_t>(4096, pcm.size() - at)));
    sf_close(f);
    if (written != static_cast<sf_count_t>(pcm.size()))
        throw std::runtime_error("short write to " + file.string());

    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    FixSerial(bytes, NameHash(name));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

/// Decodes the written file and checks it holds exactly the frames given, so a loop keeps its length.
void CheckLength(const fs::path& file, size_t frames) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) throw std::runtime_error("cannot read back " + file.string());
    std::vector<float> buf(4096);
    size_t total = 0;
    for (sf_count_t n; (n = sf_readf_float(f, buf.data(), 4096)) > 0;) total += static_cast<size_t>(n);
    sf_close(f);
    if (total != frames)
        throw std::runtime_error(file.string() + " decodes to " + std::to_string(total) + " frames, not " +
                                 std::to_string(frames));
}

void Generate(const fs::path& dir) {
    fs::create_directories(dir);
    size_t bytes = 0, clips = 0;
    for (const SoundConfig& row : SoundConfig::Dic()) {
        const auto it = Recipes().find(row.key);
        if (it == Recipes().end()) throw std::runtime_error("no recipe for the cue " + row.key);
        std::vector<std::string> names;
        std::stringstream ss(row.Name);
        for (std::string n; std::getline(ss, n, ':');)
            if (!n.empty()) names.push_back(n);
        for (const std::string& name : names) {
            Mix mix = it->second.make();
            Buffer& s = mix.Samples();
            double peak = 0;
            for (double v : s) {
                if (!std::isfinite(v)) throw std::runtime_error("the cue " + row.key + " is not a number");
                peak = std::max(peak, std::abs(v));
            }
            if (peak <= 0) throw std::runtime_error("the cue " + row.key + " is silent");
            Master(s, it->second.lufs, row.IsLoop);
            if (!row.IsLoop) {
                // Effects end on silence: a short fade over the last 5 ms.
                const size_t fade = std::min<size_t>(s.size(), Rate / 200);
                for (size_t k = 0; k < fade; ++k) s[s.size() - 1 - k] *= static_cast<double>(k) / fade;
            }
            const fs::path file = dir / (name + ".ogg");
            WriteOgg(file, s, name, row.IsLoop ? MusicQuality : VorbisQuality);
            CheckLength(file, s.size());
            bytes += fs::file_size(file);
            ++clips;
            std::cout << row.key << " -> " << file.filename().string() << " " << s.size() << " frames, "
                      << fs::file_size(file) << " bytes\n";
        }
    }
    std::cout << "GenSounds: wrote " << clips << " clips, " << bytes << " bytes, to " << dir << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path root = argc > 1 ? argv[1] : "assets";
    try {
        Generate(root / "Audio");
    } catch (const std::exception& e) {
        std::cerr << "GenSounds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
