#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace vx {

class Graphic;

/// A clickable UI element. A finger press shrinks it a little and tints its target graphic; a button
/// that is not interactable shows the disabled tint and takes no clicks (it still covers what is behind).
class Button : public Component, public PointerHandler {
public:
    /// Raised on each click while the button is interactable, active and enabled.
    Event<> onClick;
    bool interactable = true;
    /// The graphic the looks tint (default: the first graphic on the button's object).
    Ref<Graphic> targetGraphic;
    glm::vec4 normalColor{1.f, 1.f, 1.f, 1.f};
    glm::vec4 pressedColor{0.82f, 0.82f, 0.82f, 1.f};
    glm::vec4 disabledColor{0.6f, 0.6f, 0.6f, 0.7f};
    /// Scale of the button while pressed (1: no change).
    float pressScale = 0.94f;

    /// Runs the click handlers as a player's click would; false when the button cannot be clicked.
    bool Click();
    bool Pressed() const { return _pressed; }

    unsigned PointerMask() const override { return Down | Up | PointerHandler::Click; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override { Click(); }
    void OnCreate() override;
    void OnLateFrame() override;
    void OnDisable() override;

private:
    bool CanPress() const;
    void SetPressed(bool on);
    bool _pressed = false;
    glm::vec3 _restScale{1.f};
};

}  // namespace vx
