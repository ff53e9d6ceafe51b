#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vx {

/// Handle of one timed call; Stop() ends the wait without running the action.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(unsigned id) : _id(id) {}
    void Stop();
    /// True while the call is still waiting.
    bool Pending() const;
    unsigned Id() const { return _id; }

private:
    unsigned _id = 0;
};

/// Timed calls, end-of-frame calls and routines, each hosted by a component. A call whose host is
/// destroyed, disabled or deactivated before it is due ends without running.
class Timers {
public:
    static Timers& Get();

    /// Runs `action` after `delay` seconds of game time (never within this call) or, with `realTime`, of
    /// real time measured from this call (a delay <= 0 runs at once, inside this call).
    TimerHandle After(Component* host, float delay, std::function<void()> action, bool realTime);
    /// Runs `action` at the end of the current frame, after rendering.
    TimerHandle EndOfFrame(Component* host, std::function<void()> action);
    /// Routine with waits: `step` runs first after `firstWait` seconds and returns the wait before its next
    /// run, or a negative number to end.
    TimerHandle Routine(Component* host, float firstWait, std::function<float()> step, bool realTime = false);

    /// Frame phase: runs the game- and real-time calls that are due.
    void RunDue();
    /// Frame phase: runs the end-of-frame calls queued so far.
    void RunEndOfFrame();
    void Stop(unsigned id);
    bool Pending(unsigned id) const;
    void Reset();
    size_t Count() const { return _calls.size() + _endOfFrame.size(); }

private:
    struct Call {
        unsigned id;
        Ref<Component> host;
        unsigned epoch;
        bool realTime;
        double due;
        long frame;  // frame of scheduling: game-time calls wait for a later frame
        std::function<void()> action;
        std::function<float()> step;  // routines
        bool stopped = false;
    };
    bool HostGone(const Call& c) const;
    std::vector<Call> _calls;
    std::vector<Call> _endOfFrame;
    std::vector<Call> _scratch;
    unsigned _nextId = 1;
};

}  // namespace vx
