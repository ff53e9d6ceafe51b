/*
 * Lists the states a racer can be in and maps each to the text GameStage writes to the trace.
 */
#pragma once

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

/// Name of a state as the trace writes it.
inline const char* BodyStateName(BodyState s) {
    switch (s) {
        case BodyState::Ready:
            return "Ready";
        case BodyState::Run:
            return "Run";
        case BodyState::Jump:
            return "Jump";
        case BodyState::DoubleJump:
            return "DoubleJump";
        case BodyState::Revive:
            return "Revive";
        case BodyState::PoleRun:
            return "PoleRun";
        case BodyState::PoleJump:
            return "PoleJump";
        case BodyState::SlideDown:
            return "SlideDown";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number; the switch
    // returns for each named state.
    return "?";
}
