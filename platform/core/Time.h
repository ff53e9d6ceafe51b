#pragma once

namespace vx {

/// Game and real clocks. Game time = real frame time (capped at 0.1 s) x time scale; real time ignores the
/// scale. Physics steps of 0.02 s of game time come from an accumulator. All times in seconds; main thread.
class Time {
public:
    /// Longest real frame time that counts toward game time, s (a stall does not jump the game).
    static constexpr double MaxDelta = 0.1;
    /// Game time of one physics step, s.
    static constexpr double FixedDelta = 0.02;
    /// Physics steps at most per frame; a larger backlog is cut to one step.
    static constexpr int MaxStepsPerFrame = 5;

    /// Scaled frame time in seconds (FixedDelta inside physics-step callbacks).
    static float DeltaTime() { return static_cast<float>(_inFixed ? FixedDelta : _delta); }
    /// Unscaled frame time in seconds.
    static float UnscaledDeltaTime() { return static_cast<float>(_realDelta); }
    /// Game time since start, seconds.
    static double GameTime() { return _time; }
    /// Real time since start, seconds (the virtual clock when headless).
    static double RealTime() { return _realTime; }
    /// Factor from real to game time, 1 unless set; 0 stops game time and physics.
    static float TimeScale() { return _scale; }
    /// Sets the time scale (negative reads as 0) from the next frame on; writes the `timescale` trace event
    /// when it changes.
    static void SetTimeScale(float s);
    /// Frames begun since start.
    static long FrameCount() { return _frame; }

    /// Starts a frame that lasted `realDelta` seconds of real time (negative reads as 0); the frame loop
    /// calls it first in each frame.
    static void BeginFrame(double realDelta);
    /// Takes one physics step from the accumulator; false when none is due or MaxStepsPerFrame were taken
    /// this frame (the backlog is then cut to at most one step).
    static bool ConsumeFixedStep();
    /// Marks that physics-step callbacks run (DeltaTime() reads FixedDelta); for the frame loop only.
    static void SetInFixedStep(bool on) { _inFixed = on; }
    /// Back to time 0, frame 0, scale 1 (tests, boot); no trace event.
    static void Reset();

private:
    static inline double _delta = 0, _realDelta = 0, _time = 0, _realTime = 0, _accum = 0;
    static inline float _scale = 1.f;
    static inline long _frame = 0;
    static inline int _stepsThisFrame = 0;
    static inline bool _inFixed = false;
};

}  // namespace vx
