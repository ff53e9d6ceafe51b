#include "platform/ui/Button.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiSystem.h"

namespace vx {

bool Button::Click() {
    if (!interactable || !IsActiveAndEnabled() || !UiSystem::GroupsInteractable(*this)) return false;
    Engine::Guard(this, "button click", [this] { onClick.Raise(); });
    return true;
}

VX_REGISTER_COMPONENT(Button, "Button", [](FieldList<Button>& f) { f.Field("interactable", &Button::interactable); });

}  // namespace vx
