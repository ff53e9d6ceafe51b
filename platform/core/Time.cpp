/*
 * Advances the real and game clocks and hands out physics steps from accumulated game time.
 * BeginFrame must precede the ConsumeFixedStep loop, since it fills the accumulator and clears the
 * step count.
 */
#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/Trace.h"

namespace vx {

void Time::SetTimeScale(float s) {
    s = std::max(0.f, s);
    if (s == _scale) return;
    _scale = s;
    Trace::Emit("timescale", {{"value", s}});
}

void Time::BeginFrame(double realDelta) {
    realDelta = std::max(0.0, realDelta);
    _realDelta = realDelta;
    _realTime += realDelta;
    // The cap applies before the scale: a 0.5 s stall at scale 2 adds 0.1 * 2 = 0.2 s.
    _delta = std::min(realDelta, MaxDelta) * _scale;
    _time += _delta;
    _accum += _delta;
    _stepsThisFrame = 0;
    ++_frame;
}

bool Time::ConsumeFixedStep() {
    // A tiny epsilon keeps 0.1 s frames at exactly five steps despite rounding.
    if (_accum + 1e-9 < FixedDelta || _stepsThisFrame >= MaxStepsPerFrame) {
        if (_stepsThisFrame >= MaxStepsPerFrame) _accum = std::min(_accum, FixedDelta);
        return false;
    }
    _accum -= FixedDelta;
    // The epsilon can admit a step slightly short of 0.02 s, which would leave a tiny negative
    // remainder.
    if (_accum < 0) _accum = 0;
    ++_stepsThisFrame;
    return true;
}

void Time::Reset() {
    _delta = _realDelta = _time = _realTime = _accum = 0;
    _scale = 1.f;
    _frame = 0;
    _stepsThisFrame = 0;
    _inFixed = false;
}

}  // namespace vx
