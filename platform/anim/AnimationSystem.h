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
    static AnimationSystem& Get();

    /// Adds a player (from its OnEnable); players added during the animation phase start next frame.
    void Add(AnimationPlayer* p);
    /// Removes a player (from its OnDisable); safe during the animation phase.
    void Remove(AnimationPlayer* p);
    /// Advances every player by its frame time; the frame hook calls it.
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
