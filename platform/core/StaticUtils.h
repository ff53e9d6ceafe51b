#pragma once
#include <functional>
#include <string_view>

#include "platform/core/Timers.h"
#include "platform/core/Transform.h"

/// Helpers the whole game shares. Further helpers (localized text) are declared beside their subsystem.
namespace StaticUtils {

/// Runs `action` once after `delayTime` seconds, hosted by `host`. Game time never runs within the call;
/// real time (`ignoreTimeScale`) checks first within the call, so a delay <= 0 runs at once.
vx::TimerHandle DelayToDo(vx::Component* host, float delayTime, std::function<void()> action,
                          bool ignoreTimeScale = false);
/// Runs `action` once at the end of the current frame, after rendering.
vx::TimerHandle DelayEndOfFrame(vx::Component* host, std::function<void()> action);
/// Sets the layer of every descendant of `t`, depth first in child order; `t` itself unchanged.
void SetChildLayer(vx::Transform* t, int layer);
/// Destroys every child of `t`, last child first.
void ClearChild(vx::Transform* t);
/// True for an absent or empty string.
inline bool IsNullOrEntry(const std::string* s) { return !s || s->empty(); }
inline bool IsNullOrEntry(std::string_view s) { return s.empty(); }

}  // namespace StaticUtils
