#pragma once
#include <functional>

namespace vx {

/// State that lives for the whole run outside the scene: settings loaded on first use, values cached from
/// the save, pacing clocks. Its owner registers, from its own source file, how that state starts afresh;
/// StartAfresh() runs every step, so a new run in the same process (each test) begins as the first did.
/// Main thread only.
class RunState {
public:
    /// Adds a step for the rest of the program; returns true, to initialise a namespace-scope constant.
    static bool OnStartAfresh(std::function<void()> step);
    /// Runs every step in the order they were added. Call it with the scene already gone.
    static void StartAfresh();
};

}  // namespace vx
