/*
 * Turns pointer events into clicks and a pressed look. CanPress gates both presses and clicks,
 * SetPressed changes the scale only when the state flips, and the tint is worked out anew each
 * late frame from the current state.
 */
#include "platform/ui/Button.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace vx {

void Button::OnCreate() {
    // A graphic that is already assigned wins over the one found on the object.
    if (!targetGraphic) targetGraphic = Object()->GetComponent<Graphic>();
}

bool Button::CanPress() const {
    return interactable && IsActiveAndEnabled() && UiSystem::GroupsInteractable(*this);
}

bool Button::Click() {
    if (!CanPress()) return false;
    Engine::Guard(this, "button click", [this] { onClick.Raise(); });
    return true;
}

void Button::SetPressed(bool on) {
    // A repeated press must not save the shrunken scale as the rest scale: at 0.94 the button
    // would shrink to about 0.88 and never return to full size.
    if (on == _pressed) return;
    Transform* t = GetTransform();
    if (on) {
        _restScale = t->LocalScale();
        t->SetLocalScale(_restScale * glm::vec3(pressScale, pressScale, 1.f));
    } else {
        t->SetLocalScale(_restScale);
    }
    _pressed = on;
}

void Button::OnPointerDown(const PointerEvent&) {
    if (CanPress()) SetPressed(true);
}

// Releases without asking CanPress, so a button made non-interactable during a press still gets
// its scale back.
void Button::OnPointerUp(const PointerEvent&) {
    SetPressed(false);
}

void Button::OnDisable() {
    SetPressed(false);
}

void Button::OnLateFrame() {
    // The look follows the state every frame, so a button made interactable again shows it at once.
    if (Graphic* g = targetGraphic.Get())
        g->tint = !CanPress() ? disabledColor : _pressed ? pressedColor : normalColor;
}

VX_REGISTER_COMPONENT(Button, "Button", [](FieldList<Button>& f) {
    f.Field("interactable", &Button::interactable)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("pressScale", &Button::pressScale);
});

}  // namespace vx
