/*
 * Derives a window's alpha and scale from a single elapsed time. OnCreate settles whether this
 * component drives the alpha and applies the starting state; OnFrame then advances the time,
 * reapplies and switches itself off at the end.
 */
#include "ui/WindowTransition.h"

#include <algorithm>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/tween/Easing.h"
#include "platform/tween/EnumField.h"
#include "platform/ui/CanvasGroup.h"

void WindowTransition::OnCreate() {
    vx::CanvasGroup* group = Object()->GetComponent<vx::CanvasGroup>();
    if (!group) {
        group = Object()->AddComponent<vx::CanvasGroup>();
        _ownsAlpha = true;
    }
    _group = group;
    // Sets the starting look at once instead of waiting for the first OnFrame.
    Apply();
}

void WindowTransition::OnFrame() {
    // The cap makes the last step land exactly on `duration`: 0.15 s plus a 0.1 s frame gives 0.2,
    // so t is 1 before the component is disabled.
    _elapsed = std::min(duration, _elapsed + vx::Time::UnscaledDeltaTime());
    Apply();
    if (Done()) SetEnabled(false);
}

void WindowTransition::Apply() {
    // A zero duration goes straight to the end state and avoids the division.
    const float t = duration > 0.f ? std::clamp(_elapsed / duration, 0.f, 1.f) : 1.f;
    if (_ownsAlpha)
        if (vx::CanvasGroup* g = _group.Get()) g->alpha = vx::Easing::Evaluate(vx::Ease::OutQuad, t);
    if (kind == Kind::Pop) {
        // An eased value above 1 gives the overshoot: 1.1 with startScale 0.86 makes 0.86 + 0.14 *
        // 1.1 = 1.014.
        const float s = startScale + (1.f - startScale) * vx::Easing::Evaluate(vx::Ease::OutBack, t);
        GetTransform()->SetLocalScale({s, s, 1.f});
    }
}

void ReadTransitionKind(WindowTransition::Kind& v, const vx::FieldValue& j, vx::FieldReadContext& ctx) {
    // Keep the order of the Kind enumerators.
    static constexpr std::string_view Names[] = {"Fade", "Pop"};
    vx::ReadEnumField(v, j, ctx, Names);
}

VX_REGISTER_COMPONENT(WindowTransition, "WindowTransition", [](vx::FieldList<WindowTransition>& f) {
    f.Field("kind", &WindowTransition::kind)
        .Field("duration", &WindowTransition::duration)
        .Field("startScale", &WindowTransition::startScale);
});
