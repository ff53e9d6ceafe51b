#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vx {

/// Handle of one timed call; Stop() ends the wait without running the action.
class TimerHandle {
public:
    /// No call: Stop() does nothing, Pending() is false (what a dropped or at-once call returns).
    TimerHandle() = default;
    /// Handle to the call with this id from Timers.
    explicit TimerHandle(unsigned id) : _id(id) {}
    /// Ends the wait without running the action (a running routine ends after this step); safe after the end.
    void Stop();
    /// True while the call is still waiting and its host is still active.
    bool Pending() const;
    /// Id of the call, 0 for none.
    unsigned Id() const { return _id; }

private:
    unsigned _id = 0;
};

/// Timed calls, end-of-frame calls and routines, each hosted by a component. A call whose host is
/// destroyed, disabled or deactivated before it is due ends without running.
class Timers {
public:
    /// The one timer list, made on first use.
    static Timers& Get();

    /// Runs `action` in the timed-call phase of a later frame, once `delay` seconds of game time (or, with
    /// `realTime`, of real time) have passed since this call; a real-time delay <= 0 runs at once, inside
    /// this call. A null or inactive host: a warning and no call.
    TimerHandle After(Component* host, float delay, std::function<void()> action, bool realTime);
    /// Runs `action` at the end of the current frame, after rendering (asked from an end-of-frame call: of
    /// the next frame). A null or inactive host: a warning and no call.
    TimerHandle EndOfFrame(Component* host, std::function<void()> action);
    /// Routine with waits: `step` runs first after `firstWait` seconds and returns the wait before its next
    /// run in seconds, or a negative number to end (an exception ends it too); runs in the timed-call phase,
    /// never in the frame it was asked for. A null or inactive host: no routine.
    TimerHandle Routine(Component* host, float firstWait, std::function<float()> step, bool realTime = false);

    /// Frame phase after the frame step: runs the game- and real-time calls that are due; calls asked for
    /// meanwhile wait for a later frame.
    void RunDue();
    /// Frame phase after rendering: runs the end-of-frame calls queued so far.
    void RunEndOfFrame();
    /// Ends the call with this id without running it; nothing for an unknown id.
    void Stop(unsigned id);
    /// True while call `id` waits and its host is still active.
    bool Pending(unsigned id) const;
    /// Drops every call without running it (tests, shutdown).
    void Reset();
    /// Calls held, stopped ones not yet swept out included.
    size_t Count() const { return _calls.size() + _endOfFrame.size(); }

private:
    /// Room for the calls of a busy race from the start, so that scheduling one seldom allocates.
    static constexpr size_t ReservedCalls = 64;
    Timers();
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
