/*
 * Holds delayed, repeating and end-of-frame calls and runs them through Engine::Guard on behalf of
 * a host component. After and Routine queue into `_calls`, which RunDue walks in order of
 * scheduling; EndOfFrame queues into `_endOfFrame`, which RunEndOfFrame drains. An entry stores
 * its host's activation epoch and lapses when that no longer matches. Stop only flags entries, so
 * the lists keep their shape while callbacks run.
 */
#include "platform/core/Timers.h"

#include <algorithm>

#include "platform/core/Contract.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace vx {

void TimerHandle::Stop() {
    if (_id) Timers::Get().Stop(_id);
}
bool TimerHandle::Pending() const {
    return _id && Timers::Get().Pending(_id);
}

Timers& Timers::Get() {
    VX_ASSERT(OnMainThread());
    static Timers t;
    return t;
}

Timers::Timers() {
    _calls.reserve(ReservedCalls);
    _endOfFrame.reserve(ReservedCalls);
    _scratch.reserve(ReservedCalls);
}

// Being active is not enough: a host whose epoch differs from the stored one counts as gone, so a
// call does not carry over into another activation.
bool Timers::HostGone(const Call& c) const {
    const Component* h = c.host.Get();
    return !h || !h->IsActiveAndEnabled() || h->ActivationEpoch() != c.epoch;
}

TimerHandle Timers::After(Component* host, float delay, std::function<void()> action, bool realTime) {
    if (!host || !host->IsActiveAndEnabled()) {
        Log::Warn("{}: timed call on an inactive host was dropped",
                  host && host->Object() ? host->Object()->Path() : "none");
        return {};
    }
    if (realTime && delay <= 0) {
        Engine::Guard(host, "timed call", action);
        return {};
    }
    const unsigned id = _nextId++;
    const double now = realTime ? Time::RealTime() : Time::GameTime();
    _calls.push_back({id,
                      Ref<Component>(host),
                      host->ActivationEpoch(),
                      realTime,
                      now + delay,
                      Time::FrameCount(),
                      std::move(action),
                      {}});
    return TimerHandle(id);
}

TimerHandle Timers::EndOfFrame(Component* host, std::function<void()> action) {
    if (!host || !host->IsActiveAndEnabled()) {
        Log::Warn("{}: end-of-frame call on an inactive host was dropped",
                  host && host->Object() ? host->Object()->Path() : "none");
        return {};
    }
    const unsigned id = _nextId++;
    _endOfFrame.push_back({id,
                           Ref<Component>(host),
                           host->ActivationEpoch(),
                           false,
                           0,
                           Time::FrameCount(),
                           std::move(action),
                           {}});
    return TimerHandle(id);
}

TimerHandle Timers::Routine(Component* host, float firstWait, std::function<float()> step, bool realTime) {
    if (!host || !host->IsActiveAndEnabled()) return {};
    const unsigned id = _nextId++;
    const double now = realTime ? Time::RealTime() : Time::GameTime();
    _calls.push_back({id,
                      Ref<Component>(host),
                      host->ActivationEpoch(),
                      realTime,
                      now + firstWait,
                      Time::FrameCount(),
                      {},
                      std::move(step)});
    return TimerHandle(id);
}

void Timers::RunDue() {
    // Index loop: actions may schedule more calls (they wait for a later frame or check).
    const size_t n = _calls.size();
    // `n` limits the walk to entries present at the start; the second bound covers a list that an
    // action has emptied through Reset.
    for (size_t i = 0; i < n && i < _calls.size(); ++i) {
        Call& c = _calls[i];
        if (c.stopped) continue;
        if (HostGone(c)) {
            c.stopped = true;
            continue;
        }
        const double now = c.realTime ? Time::RealTime() : Time::GameTime();
        // A call does not run in the frame it was queued in, and a routine steps at most once per
        // frame because its `frame` is renewed after the step.
        if (c.frame >= Time::FrameCount() || now + 1e-9 < c.due) continue;
        Component* host = c.host.Get();
        // A negative result ends the routine. With a step of 0.5, one due at 10.0 that runs at
        // 10.1 is next due at 10.5; if it runs only at 20.0, the due time becomes 19.5, so a stall
        // leaves at most one interval of backlog.
        if (c.step) {
            float next = -1;
            std::function<float()> step = c.step;  // the vector may grow while it runs
            Engine::Guard(host, "routine", [&] { next = step(); });
            // Looked up again by index, because the step may have scheduled calls and reallocated
            // the vector, leaving `c` dangling.
            Call& again = _calls[i];
            if (next < 0 || again.stopped) {
                again.stopped = true;
            } else {
                // From the due time, not the frame time, so that steps do not drift with the frame rate.
                again.due =
                    std::max(again.due + next, (again.realTime ? Time::RealTime() : Time::GameTime()) - next);
                again.frame = Time::FrameCount();
            }
        } else {
            // Moved out and flagged before running: the action may invalidate `c`, and its own
            // handle already reads as not pending inside it.
            std::function<void()> action = std::move(c.action);
            c.stopped = true;
            Engine::Guard(host, "timed call", action);
        }
    }
    std::erase_if(_calls, [](const Call& c) { return c.stopped; });
}

void Timers::RunEndOfFrame() {
    if (_endOfFrame.empty()) return;
    // Calls queued by an action land in the emptied `_endOfFrame` and wait for the next run.
    _scratch.swap(_endOfFrame);
    for (Call& c : _scratch) {
        if (c.stopped || HostGone(c)) continue;
        Engine::Guard(c.host.Get(), "end-of-frame call", c.action);
    }
    _scratch.clear();
}

void Timers::Stop(unsigned id) {
    for (Call& c : _calls)
        if (c.id == id) c.stopped = true;
    for (Call& c : _endOfFrame)
        if (c.id == id) c.stopped = true;
}

// A call whose host is gone reads as not pending even before RunDue drops it.
bool Timers::Pending(unsigned id) const {
    for (const Call& c : _calls)
        if (c.id == id) return !c.stopped && !HostGone(c);
    for (const Call& c : _endOfFrame)
        if (c.id == id) return !c.stopped && !HostGone(c);
    return false;
}

void Timers::Reset() {
    _calls.clear();
    _endOfFrame.clear();
    _scratch.clear();
}

}  // namespace vx
