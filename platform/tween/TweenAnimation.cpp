/*
 * Turns the fields of an editor-placed tween into a running Tween, and records and puts back the
 * property that tween drives. Make, CaptureStart and RestoreStart each find their object through
 * TargetObject and then switch on the same `kind`, so a new kind needs a case in each of them and
 * a name in KindNames. A StartState carries no note of its kind: the value fits only if `kind` and
 * `target` are unchanged between capture and restore.
 */
#include "platform/tween/TweenAnimation.h"

#include <array>

#include "platform/core/ContentError.h"
#include "platform/core/Transform.h"
#include "platform/tween/EnumField.h"
#include "platform/tween/IColorTarget.h"
#include "platform/tween/IRectTarget.h"
#include "platform/tween/Tweens.h"

namespace vx {
namespace {

// The position in this table is the only link to TweenKind, so the order must match the
// enumerators: "LocalRotate" at index 3 stands for the enumerator with value 3. A kind inserted in
// one list only shifts the meaning of those after it.
constexpr std::array<std::string_view, 10> KindNames = {"Move",  "LocalMove",    "Rotate", "LocalRotate",
                                                        "Scale", "Color",        "Fade",   "AnchorPos",
                                                        "Size",  "ShakePosition"};

// Throws instead of returning null, so callers can pass the result straight on. The message names
// the object's path to help find the faulty content.
template <class I>
I* Need(SceneObject* o, const char* what) {
    I* i = o ? o->GetComponent<I>() : nullptr;
    if (!i)
        throw ContentError(std::string("TweenAnimation: no ") + what + " on \"" + (o ? o->Path() : "?") +
                           "\"");
    return i;
}

}  // namespace

// Gives null when a target was set but has since been destroyed, so callers must check before
// using the result.
SceneObject* TweenAnimation::TargetObject() const {
    // A target that was set but is gone is not the own object.
    return target.Block() ? target.Get() : Object();
}

Tween TweenAnimation::Make() {
    SceneObject* o = TargetObject();
    if (!o) return {};
    Transform* t = o->GetTransform();
    Tween tw;
    switch (kind) {
        case TweenKind::Move:
            tw = Tweens::Move(t, endValue, duration);
            break;
        case TweenKind::LocalMove:
            tw = Tweens::LocalMove(t, endValue, duration);
            break;
        case TweenKind::Rotate:
            tw = Tweens::Rotate(t, endValue, duration, rotateMode);
            break;
        case TweenKind::LocalRotate:
            tw = Tweens::LocalRotate(t, endValue, duration, rotateMode);
            break;
        case TweenKind::Scale:
            tw = Tweens::Scale(t, endValue, duration);
            break;
        case TweenKind::Color:
            tw = Tweens::Color(Need<IColorTarget>(o, "colour target"), endColor, duration);
            break;
        case TweenKind::Fade:
            tw = Tweens::Fade(Need<IColorTarget>(o, "colour target"), endAlpha, duration);
            break;
        case TweenKind::AnchorPos:
            // Only x and y of `endValue` count for the rectangle kinds; z is dropped.
            tw = Tweens::AnchorPos(Need<IRectTarget>(o, "UI rectangle"), glm::vec2(endValue), duration);
            break;
        case TweenKind::Size:
            tw = Tweens::Size(Need<IRectTarget>(o, "UI rectangle"), glm::vec2(endValue), duration);
            break;
        case TweenKind::ShakePosition:
            // Returns early because `endValue` is a strength here, not a destination, so
            // `relative` and `from` have no meaning. Snapping goes in as an argument instead.
            return Tweens::ShakePosition(t, duration, endValue, vibrato, randomness, snapping, fadeOut);
    }
    return tw.SetRelative(relative).SetFrom(from).SetSnapping(snapping);
}

// Returns false, leaving `s` untouched, when there is nothing to record. A missing colour or
// rectangle component is not an error here, whereas Make throws for it.
bool TweenAnimation::CaptureStart(StartState& s) {
    SceneObject* o = TargetObject();
    if (!o) return false;
    Transform* t = o->GetTransform();
    switch (kind) {
        case TweenKind::Move:
            s.value = glm::vec4(t->Position(), 0.f);
            return true;
        case TweenKind::LocalMove:
        // A shake moves the local position, so it is recorded like a local move.
        case TweenKind::ShakePosition:
            s.value = glm::vec4(t->LocalPosition(), 0.f);
            return true;
        case TweenKind::Rotate:
            s.rotation = t->Rotation();
            return true;
        case TweenKind::LocalRotate:
            s.rotation = t->LocalRotation();
            return true;
        case TweenKind::Scale:
            s.value = glm::vec4(t->LocalScale(), 0.f);
            return true;
        case TweenKind::Color:
        case TweenKind::Fade:
            if (auto* c = o->GetComponent<IColorTarget>()) {
                s.value = c->TweenColor();
                return true;
            }
            return false;
        case TweenKind::AnchorPos:
        case TweenKind::Size:
            if (auto* r = o->GetComponent<IRectTarget>()) {
                // Widens the pair to fit the shared vec4: a size of (120, 40) is kept as (120, 40,
                // 0, 0), and RestoreStart cuts it back to two components.
                s.value = glm::vec4(
                    kind == TweenKind::AnchorPos ? r->TweenAnchoredPosition() : r->TweenSize(), 0.f, 0.f);
                return true;
            }
            return false;
    }
    // Reached only if `kind` holds a number outside the enumerators.
    return false;
}

// Expects a state from a CaptureStart call that returned true. Does nothing if the object or the
// needed component has gone in the meantime.
void TweenAnimation::RestoreStart(const StartState& s) {
    SceneObject* o = TargetObject();
    if (!o) return;
    Transform* t = o->GetTransform();
    switch (kind) {
        case TweenKind::Move:
            t->SetPosition(glm::vec3(s.value));
            break;
        case TweenKind::LocalMove:
        case TweenKind::ShakePosition:
            t->SetLocalPosition(glm::vec3(s.value));
            break;
        case TweenKind::Rotate:
            t->SetRotation(s.rotation);
            break;
        case TweenKind::LocalRotate:
            t->SetLocalRotation(s.rotation);
            break;
        case TweenKind::Scale:
            t->SetLocalScale(glm::vec3(s.value));
            break;
        case TweenKind::Color:
            if (auto* c = o->GetComponent<IColorTarget>()) c->SetTweenColor(s.value);
            break;
        case TweenKind::Fade:
            if (auto* c = o->GetComponent<IColorTarget>()) {
                // Puts back only the alpha, so a colour change made meanwhile survives: with (1,
                // 1, 1, 1) recorded and (1, 0, 0, 0.2) current, the result is (1, 0, 0, 1).
                glm::vec4 now = c->TweenColor();
                now.a = s.value.a;
                c->SetTweenColor(now);
            }
            break;
        case TweenKind::AnchorPos:
            if (auto* r = o->GetComponent<IRectTarget>()) r->SetTweenAnchoredPosition(glm::vec2(s.value));
            break;
        case TweenKind::Size:
            if (auto* r = o->GetComponent<IRectTarget>()) r->SetTweenSize(glm::vec2(s.value));
            break;
    }
}

void ReadTweenKind(TweenKind& v, const FieldValue& j, FieldReadContext& ctx) {
    ReadEnumField(v, j, ctx, KindNames);
}

VX_REGISTER_COMPONENT(TweenAnimation, "TweenAnimation", [](FieldList<TweenAnimation>& f) {
    f.Field("target", &TweenAnimation::target)
        .Field("kind", &TweenAnimation::kind)
        .Field("endValue", &TweenAnimation::endValue)
        .Field("endColor", &TweenAnimation::endColor)
        .Field("endAlpha", &TweenAnimation::endAlpha)
        .Field("relative", &TweenAnimation::relative)
        .Field("from", &TweenAnimation::from)
        .Field("rotateMode", &TweenAnimation::rotateMode)
        .Field("vibrato", &TweenAnimation::vibrato)
        .Field("randomness", &TweenAnimation::randomness)
        .Field("snapping", &TweenAnimation::snapping)
        .Field("fadeOut", &TweenAnimation::fadeOut);
    // Adds the fields that belong to the TweenPlayer base, which the list above leaves out.
    TweenPlayer::CommonFields(f);
});

}  // namespace vx
