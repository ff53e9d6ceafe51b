#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <span>
#include <utility>

#include "platform/tween/IColorTarget.h"
#include "platform/tween/IRectTarget.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace vx {

class Transform;
class Tracked;

/// Makes tweens. Each starts playing at once (after its delay) from the target's value at that moment, with
/// the default easing (OutQuad), one cycle, game time and auto-kill; chain the handle's setters to change
/// that. Durations are seconds. Transform and colour targets are the tween's lifetime; getter/setter
/// tweens die with `owner` when one is given (without one, the caller keeps the captured values alive).
class Tweens {
public:
    // Any value through a getter and a setter (small lambdas are stored without allocating).
    template <class G, class S>
    static Tween Float(G get, S set, float end, float duration, Tracked* owner = nullptr) {
        return TweenManager::Get().CreateAccessor(
            [g = std::move(get)]() -> glm::vec4 { return glm::vec4(static_cast<float>(g()), 0.f, 0.f, 0.f); },
            [s = std::move(set)](const glm::vec4& v) { s(v.x); }, glm::vec4(end, 0.f, 0.f, 0.f), duration,
            owner);
    }
    template <class G, class S>
    static Tween Vec2(G get, S set, const glm::vec2& end, float duration, Tracked* owner = nullptr) {
        return TweenManager::Get().CreateAccessor(
            [g = std::move(get)]() -> glm::vec4 { return glm::vec4(glm::vec2(g()), 0.f, 0.f); },
            [s = std::move(set)](const glm::vec4& v) { s(glm::vec2(v)); }, glm::vec4(end, 0.f, 0.f), duration,
            owner);
    }
    template <class G, class S>
    static Tween Vec3(G get, S set, const glm::vec3& end, float duration, Tracked* owner = nullptr) {
        return TweenManager::Get().CreateAccessor(
            [g = std::move(get)]() -> glm::vec4 { return glm::vec4(glm::vec3(g()), 0.f); },
            [s = std::move(set)](const glm::vec4& v) { s(glm::vec3(v)); }, glm::vec4(end, 0.f), duration,
            owner);
    }
    /// RGBA colour (0..1) through a getter and a setter.
    template <class G, class S>
    static Tween Color(G get, S set, const glm::vec4& end, float duration, Tracked* owner = nullptr) {
        return TweenManager::Get().CreateAccessor(
            [g = std::move(get)]() -> glm::vec4 { return glm::vec4(g()); },
            [s = std::move(set)](const glm::vec4& v) { s(v); }, end, duration, owner);
    }
    /// An alpha (0..1) through a getter and a setter.
    template <class G, class S>
    static Tween Alpha(G get, S set, float end, float duration, Tracked* owner = nullptr) {
        return Float(std::move(get), std::move(set), end, duration, owner);
    }
    /// A value from `from` to `to`, handed to `onValue` on every update (counters).
    static Tween Value(float from, float to, float duration, std::function<void(float)> onValue,
                       Tracked* owner = nullptr);

    // Transforms.
    /// World position.
    static Tween Move(Transform* t, const glm::vec3& end, float duration);
    /// Local position.
    static Tween LocalMove(Transform* t, const glm::vec3& end, float duration);
    /// Local scale.
    static Tween Scale(Transform* t, const glm::vec3& end, float duration);
    static Tween Scale(Transform* t, float end, float duration) { return Scale(t, glm::vec3(end), duration); }
    /// World rotation to Euler degrees `end` (or by them, for the Add modes).
    static Tween Rotate(Transform* t, const glm::vec3& end, float duration,
                        RotateMode mode = RotateMode::Shortest);
    /// Local rotation to Euler degrees `end` (or by them, for the Add modes).
    static Tween LocalRotate(Transform* t, const glm::vec3& end, float duration,
                             RotateMode mode = RotateMode::Shortest);
    /// Shakes the local position for `duration` s: `strength` per axis (0 keeps an axis still), `vibrato`
    /// swings per second, `randomness` 0..180 degrees of turn between swings, whole units with `snapping`,
    /// smaller swings toward the end with `fadeOut`. Linear easing; ends exactly at the start position.
    /// Randomness comes from vx::Random.
    static Tween ShakePosition(Transform* t, float duration, const glm::vec3& strength, int vibrato = 10,
                               float randomness = 90.f, bool snapping = false, bool fadeOut = true);
    /// Moves from the current position through `waypoints` at constant speed (world space, or the parent's
    /// with `local`; offsets from the start when the tween is relative).
    static Tween Path(Transform* t, std::span<const glm::vec3> waypoints, float duration,
                      PathType type = PathType::Linear, bool local = false, bool closed = false);

    // Colours and UI rectangles, through the interfaces their components implement.
    static Tween Color(IColorTarget* target, const glm::vec4& end, float duration);
    /// Alpha of the colour only (RGB left as they are at each update).
    static Tween Fade(IColorTarget* target, float alpha, float duration);
    /// UI anchored position.
    static Tween AnchorPos(IRectTarget* target, const glm::vec2& end, float duration);
    /// UI size.
    static Tween Size(IRectTarget* target, const glm::vec2& end, float duration);

    // Bulk control, by target (a transform, component or scene object).
    /// Completes at once every running tween of `target`; returns how many.
    static int CompleteAll(const Tracked* target, bool withCallbacks = true) {
        return TweenManager::Get().CompleteAll(target, withCallbacks);
    }
    static int KillAll(const Tracked* target, bool complete = false) {
        return TweenManager::Get().KillAll(target, complete);
    }
};

}  // namespace vx
