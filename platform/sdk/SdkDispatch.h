#pragma once
#include <cstddef>
#include <functional>

namespace vx {

/// The main-thread queue through which the SDK stand-ins report back: a callback posted with a delay
/// runs in the input phase of the first frame whose real time (Time::RealTime, the virtual clock when
/// headless) has reached it, in the order posted among those due together. Real time, so a frozen game
/// (time scale 0) still hears from its SDKs. Main thread only.
class SdkDispatch {
public:
    /// Queues `callback` to run once `delay` real seconds from now have passed (0: the next frame).
    static void Post(double delay, std::function<void()> callback);
    /// Runs the callbacks that are due; ones posted meanwhile wait for a later pump. The frame calls it.
    static void Pump();
    /// Callbacks still waiting.
    static size_t Pending();
    /// Drops every waiting callback without running it (tests, shutdown).
    static void Reset();
};

}  // namespace vx
