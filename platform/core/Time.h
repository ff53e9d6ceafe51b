#pragma once

namespace vx {

/// Game and real clocks. Game time = real frame time (capped at 0.1 s) x time scale; real time ignores the
/// scale. Physics steps of 0.02 s of game time come from an accumulator.
class Time {
public:
    static constexpr double MaxDelta = 0.1;
    static constexpr double FixedDelta = 0.02;
    static constexpr int MaxStepsPerFrame = 5;

    /// Scaled frame time in seconds (FixedDelta inside physics-step callbacks).
    static float DeltaTime() { return static_cast<float>(_inFixed ? FixedDelta : _delta); }
    /// Unscaled frame time in seconds.
    static float UnscaledDeltaTime() { return static_cast<float>(_realDelta); }
    /// Game time since start, seconds.
    static double GameTime() { return _time; }
    /// Real time since start, seconds (the virtual clock when headless).
    static double RealTime() { return _realTime; }
    static float TimeScale() { return _scale; }
    /// Sets the time scale (>= 0); writes the `timescale` trace event when it changes.
    static void SetTimeScale(float s);
    /// Frames begun since start.
    static long FrameCount() { return _frame; }

    /// Starts a frame that lasted `realDelta` seconds of real time.
    static void BeginFrame(double realDelta);
    /// Takes one physics step from the accumulator; false when none is due (at most MaxStepsPerFrame).
    static bool ConsumeFixedStep();
    /// Marks that physics-step callbacks run (DeltaTime() reads FixedDelta).
    static void SetInFixedStep(bool on) { _inFixed = on; }
    static void Reset();

private:
    static inline double _delta = 0, _realDelta = 0, _time = 0, _realTime = 0, _accum = 0;
    static inline float _scale = 1.f;
    static inline long _frame = 0;
    static inline int _stepsThisFrame = 0;
    static inline bool _inFixed = false;
};

}  // namespace vx
