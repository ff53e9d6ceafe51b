/*
 * Keeps an on/off value and mirrors it in another object's active flag; clicks and code both
 * change it through SetIsOn, which updates the graphic before listeners hear of the new value.
 */
#include "platform/ui/Toggle.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace vx {

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == _isOn) return;
    _isOn = on;
    ShowGraphic();
    if (notify) Engine::Guard(this, "toggle changed", [this] { onValueChanged.Raise(_isOn); });
}

void Toggle::ShowGraphic() {
    // The toggle's own object is skipped: switching it off would hide the toggle too, and no click
    // could bring it back.
    if (Graphic* g = graphic.Get(); g && g->Object() != Object()) g->Object()->SetActive(_isOn);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (interactable && IsActiveAndEnabled() && UiSystem::GroupsInteractable(*this)) SetIsOn(!_isOn);
}

struct ToggleFields {
    static void List(FieldList<Toggle>& f) {
        f.Field("isOn", &Toggle::_isOn)
            .Field("interactable", &Toggle::interactable)
            .Field("graphic", &Toggle::graphic);
    }
};

VX_REGISTER_COMPONENT(Toggle, "Toggle", [](FieldList<Toggle>& f) { ToggleFields::List(f); });

}  // namespace vx
