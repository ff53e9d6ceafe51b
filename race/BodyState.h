#pragma once
#include <cstddef>
#include <iterator>

#include "platform/core/EnumName.h"

/// The racer's state.
enum class BodyState {
    Ready = 0,
    Run = 1,
    Jump = 2,
    DoubleJump = 3,
    Revive = 4,
    PoleRun = 5,
    PoleJump = 6,
    SlideDown = 7
};

/// The states' names as the trace writes them, in the enum's order.
inline constexpr const char* kBodyStateNames[] = {"Ready",  "Run",     "Jump",     "DoubleJump",
                                                  "Revive", "PoleRun", "PoleJump", "SlideDown"};
static_assert(std::size(kBodyStateNames) == static_cast<std::size_t>(BodyState::SlideDown) + 1);

/// Name of a state as the trace writes it.
inline const char* BodyStateName(BodyState s) {
    return vx::EnumName(s, kBodyStateNames, "?");
}
