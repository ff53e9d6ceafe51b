#pragma once
#include <chrono>
#include <functional>

namespace vx {

/// The device's local wall clock: what ignores the game time scale, the frame cap and the virtual
/// clock of headless runs. Tests put in a source they can move. Main thread only.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Source = std::function<TimePoint()>;

    /// Now, from the source in use (the system clock unless set).
    static TimePoint Now();
    /// Uses `source` for Now(); an empty function goes back to the system clock.
    static void SetSource(Source source);
};

}  // namespace vx
