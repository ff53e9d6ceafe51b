/*
 * Keeps the list of enabled players and advances each one from a frame hook. A player's
 * _systemIndex is both its slot and its membership mark, with -1 for not listed. Remove only
 * empties a slot, and Compact closes the gaps after the Tick loop, so indices hold while players
 * come and go during it.
 */
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Contract.h"
#include "platform/core/Engine.h"
#include "platform/core/Frame.h"
#include "platform/core/Time.h"

namespace vx {

AnimationSystem& AnimationSystem::Get() {
    VX_ASSERT(OnMainThread());
    static AnimationSystem s;
    return s;
}

AnimationSystem::AnimationSystem() {
    _players.reserve(256);
    Frame::Get().AddHook(FramePhase::Animation, [this] { Tick(); });
}

void AnimationSystem::Add(AnimationPlayer* p) {
    if (!p || p->_systemIndex >= 0) return;
    p->_systemIndex = static_cast<int>(_players.size());
    _players.emplace_back(p);
}

void AnimationSystem::Remove(AnimationPlayer* p) {
    if (!p || p->_systemIndex < 0) return;
    const auto i = static_cast<size_t>(p->_systemIndex);
    // The slot is emptied rather than erased, since erasing would shift later players away from
    // their _systemIndex and under a running Tick.
    if (i < _players.size() && _players[i].Get() == p) {
        _players[i] = nullptr;
        _holes = true;
    }
    p->_systemIndex = -1;
}

size_t AnimationSystem::Count() const {
    size_t n = 0;
    for (const auto& r : _players) n += r ? 1 : 0;
    return n;
}

void AnimationSystem::Tick() {
    if (_ticking) return;
    _ticking = true;
    const float scaled = Time::DeltaTime();
    const float real = Time::UnscaledDeltaTime();
    // Players added by event handlers land past `n` and start next frame.
    const size_t n = _players.size();
    // Indexing instead of iterators matters here: an Add from inside Advance can reallocate the
    // vector.
    for (size_t i = 0; i < n; ++i) {
        AnimationPlayer* p = _players[i].Get();
        if (!p) {
            // Also catches players that were destroyed and whose handle went null without a
            // Remove.
            _holes = true;
            continue;
        }
        const float dt = p->unscaledTime ? real : scaled;
        Engine::Guard(p, "animation", [p, dt] { p->Advance(dt); });
    }
    _ticking = false;
    if (_holes) Compact();
}

// Keeps the update order and renumbers the survivors: in [A, empty, C], C moves to slot 1 and its
// _systemIndex becomes 1.
void AnimationSystem::Compact() {
    size_t w = 0;
    for (size_t r = 0; r < _players.size(); ++r) {
        AnimationPlayer* p = _players[r].Get();
        if (!p) continue;
        p->_systemIndex = static_cast<int>(w);
        if (w != r) _players[w] = _players[r];
        ++w;
    }
    _players.resize(w);
    _holes = false;
}

}  // namespace vx
