/*
 * Creates tweens by handing each request to the TweenManager in one of its creation forms.
 * Transform tweens pass straight through, while colour and rectangle tweens go through On, which
 * checks the target and finds its owner, and then become getter and setter pairs. The manager
 * stores values as four floats, so narrower values use the first components and leave the rest
 * zero.
 */
#include "platform/tween/Tweens.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace vx {
namespace {

// The opening of every colour and rectangle tween: a missing target is warned about and makes no tween; the
// component behind the interface is the tween's owner, so the tween dies with it.
template <class Target, class Make>
Tween On(Target* target, const char* missing, Make&& make) {
    if (!target) {
        Log::Warn("{}", missing);
        return {};
    }
    // The cast goes sideways from the interface to the Tracked base of the same object. It gives
    // null when the object has no such base, and the tween is then made without an owner.
    return make(dynamic_cast<Tracked*>(target));
}

}  // namespace

// Nothing is read from a target: the getter is a constant zero and SetStart supplies the real
// start. For example, from 10 to 0 passes 0 as the end and 10 as the start, so `onValue` counts
// down from 10.
Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue,
                    Tracked* owner) {
    return TweenManager::Get()
        .CreateAccessor([] { return glm::vec4(0.f); },
                        [fn = std::move(onValue)](const glm::vec4& v) {
                            // Calling an empty std::function would throw, so without a handler the
                            // tween simply runs its time.
                            if (fn) fn(v.x);
                        },
                        glm::vec4(to, 0.f, 0.f, 0.f), duration, owner)
        .SetStart(from);
}

Tween Tweens::Move(Transform* t, const glm::vec3& end, float duration) {
    return TweenManager::Get().CreateTransform(t, TransformProperty::Position, end, duration);
}

Tween Tweens::LocalMove(Transform* t, const glm::vec3& end, float duration) {
    return TweenManager::Get().CreateTransform(t, TransformProperty::LocalPosition, end, duration);
}

Tween Tweens::Scale(Transform* t, const glm::vec3& end, float duration) {
    return TweenManager::Get().CreateTransform(t, TransformProperty::LocalScale, end, duration);
}

// `end` stays in Euler degrees here; `mode` decides how the manager turns them into a rotation.
Tween Tweens::Rotate(Transform* t, const glm::vec3& end, float duration, RotateMode mode) {
    return TweenManager::Get().CreateTransform(t, TransformProperty::Rotation, end, duration, mode);
}

Tween Tweens::LocalRotate(Transform* t, const glm::vec3& end, float duration, RotateMode mode) {
    return TweenManager::Get().CreateTransform(t, TransformProperty::LocalRotation, end, duration, mode);
}

Tween Tweens::ShakePosition(Transform* t, float duration, const glm::vec3& strength, int vibrato,
                            float randomness, bool snapping, bool fadeOut) {
    return TweenManager::Get().CreateShake(t, duration, strength, vibrato, randomness, snapping, fadeOut);
}

Tween Tweens::Path(Transform* t, std::span<const glm::vec3> waypoints, float duration, PathType type,
                   bool local, bool closed) {
    return TweenManager::Get().CreatePath(t, waypoints, duration, type, local, closed);
}

Tween Tweens::Color(IColorTarget* target, const glm::vec4& end, float duration) {
    return On(target, "tween: no colour target", [&](Tracked* owner) {
        // Five arguments with two lambdas select the getter and setter template, not this
        // overload. The lambdas hold the raw target pointer, so they rely on the owner link to
        // stop the tween once the component is destroyed.
        return Color([target] { return target->TweenColor(); },
                     [target](const glm::vec4& c) { target->SetTweenColor(c); }, end, duration, owner);
    });
}

Tween Tweens::Fade(IColorTarget* target, float alpha, float duration) {
    return On(target, "tween: no colour target to fade", [&](Tracked* owner) {
        return Float([target] { return target->TweenColor().a; },
                     [target](float a) {
                         // Reads the colour afresh on each update, so RGB changes made meanwhile
                         // by other code are kept. With (1, 0.5, 0, 1) and an alpha of 0.25, it
                         // writes (1, 0.5, 0, 0.25).
                         glm::vec4 c = target->TweenColor();
                         c.a = a;
                         target->SetTweenColor(c);
                     },
                     alpha, duration, owner);
    });
}

Tween Tweens::AnchorPos(IRectTarget* target, const glm::vec2& end, float duration) {
    return On(target, "tween: no UI rectangle", [&](Tracked* owner) {
        return Vec2([target] { return target->TweenAnchoredPosition(); },
                    [target](const glm::vec2& p) { target->SetTweenAnchoredPosition(p); }, end, duration,
                    owner);
    });
}

Tween Tweens::Size(IRectTarget* target, const glm::vec2& end, float duration) {
    return On(target, "tween: no UI rectangle", [&](Tracked* owner) {
        return Vec2([target] { return target->TweenSize(); },
                    [target](const glm::vec2& s) { target->SetTweenSize(s); }, end, duration, owner);
    });
}

}  // namespace vx
