#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/Ref.h"

namespace vx {

class AnimationPlayer;

/// Advances every active Animator and LegacyAnimation once a frame, in the animation phase (after tweens,
/// before the late frame step). Created on first use, when it adds its frame hook. Main thread only.
class AnimationSystem {
public:
    /// The one system; the first call makes it and adds its animation-phase frame hook.
    static AnimationSystem& Get();

    /// Adds a player (from its OnEnable; null or already listed: nothing); players added during the
    /// animation phase start next frame. Held by handle: a destroyed player drops out.
    void Add(AnimationPlayer* p);
    /// Removes a player (from its OnDisable; null or not listed: nothing); safe during the animation phase.
    void Remove(AnimationPlayer* p);
    /// Advances every player by its frame time in seconds (scaled, or real with `unscaledTime`); the frame
    /// hook calls it, and a call from inside an event handler does nothing.
    void Tick();
    /// Number of players in the list.
    size_t Count() const;

private:
    AnimationSystem();
    void Compact();
    std::vector<Ref<AnimationPlayer>> _players;
    bool _holes = false;
    bool _ticking = false;
};

}  // namespace vx
