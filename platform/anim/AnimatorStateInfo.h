#pragma once
#include <string_view>

namespace vx {

/// Snapshot of one playing state of an Animator layer; all zero or empty when there is no state.
struct AnimatorStateInfo {
    std::string_view name;       ///< state name; empty when there is none; valid until the controller changes
    float normalizedTime = 0.f;  ///< time / clip length; the whole part counts completed loops
    float length = 0.f;          ///< clip length in seconds (1 for a state without a clip)
    float speed = 0.f;           ///< state speed including its speed parameter
    bool loop = false;           ///< the clip loops
    /// True when this is the state called `stateName`.
    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

}  // namespace vx
