#pragma once
#include <concepts>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/Timers.h"
#include "platform/core/Transform.h"

namespace vx {
class Text;
}

/// Helpers the whole game shares: timed calls, layers and children of a subtree, string checks, and the
/// localized text (every display text comes from StringsConfig by key). The engine does the work.
namespace StaticUtils {

/// Runs `action` once after `delayTime` seconds, hosted by `host`. Game time never runs within the call;
/// real time (`ignoreTimeScale`) checks first within the call, so a delay <= 0 runs at once.
inline vx::TimerHandle DelayToDo(vx::Component* host, float delayTime, std::function<void()> action,
                                 bool ignoreTimeScale = false) {
    return vx::Timers::Get().After(host, delayTime, std::move(action), ignoreTimeScale);
}
/// Runs `action` once at the end of the current frame, after rendering.
inline vx::TimerHandle DelayEndOfFrame(vx::Component* host, std::function<void()> action) {
    return vx::Timers::Get().EndOfFrame(host, std::move(action));
}
/// Sets the layer of every descendant of `t`, depth first in child order; `t` itself unchanged.
inline void SetChildLayer(vx::Transform* t, int layer) {
    vx::SetDescendantLayer(t, layer);
}
/// Destroys every child of `t`, last child first.
inline void ClearChild(vx::Transform* t) {
    vx::DestroyChildren(t);
}
/// True for an absent or empty string.
inline bool IsNullOrEntry(const std::string* s) {
    return !s || s->empty();
}
inline bool IsNullOrEntry(std::string_view s) {
    return s.empty();
}

/// A value that a text placeholder can show: text, or a number (integers in decimal).
template <class A>
concept TextArgument = std::convertible_to<const A&, std::string_view> ||
    (std::is_arithmetic_v<A> && !std::same_as<A, bool> && !std::same_as<A, char>);

/// The text of one placeholder argument.
template <TextArgument A>
std::string ArgumentText(const A& a);

/// `format` with "{0}" replaced by the first argument, "{1}" by the second and so on; everything else,
/// including a placeholder without an argument, is copied unchanged.
std::string FormatText(std::string_view format, std::span<const std::string> args);

/// The text under `key`, formatted with `args` when there are any; the empty string (and an error line in
/// the log) when the key has no text.
std::string Language(std::string_view key, std::span<const std::string> args = {});
template <TextArgument... A>
requires(sizeof...(A) > 0) std::string Language(std::string_view key, const A&... args) {
    const std::string texts[] = {ArgumentText(args)...};
    return Language(key, std::span<const std::string>(texts));
}

/// Puts the text under `key` (or, when the key has none, the label's own text, with an error line in the
/// log) into `label`, formatted with `args` when there are any; returns what it set. A missing label is a
/// content error.
std::string SetString(vx::Text* label, std::string_view key, std::span<const std::string> args = {});
template <TextArgument... A>
requires(sizeof...(A) > 0) std::string SetString(vx::Text* label, std::string_view key, const A&... args) {
    const std::string texts[] = {ArgumentText(args)...};
    return SetString(label, key, std::span<const std::string>(texts));
}

std::string NumberText(long long v);
std::string NumberText(unsigned long long v);
std::string NumberText(double v);

template <TextArgument A>
std::string ArgumentText(const A& a) {
    if constexpr (std::convertible_to<const A&, std::string_view>)
        return std::string(std::string_view(a));
    else if constexpr (std::is_floating_point_v<A>)
        return NumberText(static_cast<double>(a));
    else if constexpr (std::is_signed_v<A>)
        return NumberText(static_cast<long long>(a));
    else
        return NumberText(static_cast<unsigned long long>(a));
}

}  // namespace StaticUtils
