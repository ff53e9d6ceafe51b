#pragma once

namespace vx {

/// The bot behind --autoplay: it plays like a good player, only through the input path. On screens it
/// clicks the first offered button it can reach (on the chest screen: chests while keys last, then no thanks;
/// in the shop only its close button); in a race it taps for the player's racer, looking ahead with ray casts
/// to jump over gaps and hazards and double-jump when a landing would go wrong.
class Autopilot {
public:
    /// Joins the frame (once); the bot acts from the next frame on.
    static void Install();
    /// Leaves the frame again (nothing when not installed).
    static void Uninstall();
    /// One decision step (the frame hook); public for tests.
    static void Step();
};

}  // namespace vx
