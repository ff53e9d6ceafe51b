#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace vx {

class Graphic;

/// An on/off switch: a click flips `isOn`, shows its target graphic (the check mark) only while on, and
/// raises onValueChanged with the new value.
class Toggle : public Component, public PointerHandler {
public:
    Event<bool> onValueChanged;
    bool interactable = true;
    /// Shown while on, hidden while off (its object's active flag).
    Ref<Graphic> graphic;

    bool IsOn() const { return _isOn; }
    /// Sets the value; raises onValueChanged only when it changes and `notify` is true.
    void SetIsOn(bool on, bool notify = true);

    unsigned PointerMask() const override { return Click; }
    void OnPointerClick(const PointerEvent&) override;
    void OnCreate() override { ShowGraphic(); }

private:
    friend struct ToggleFields;
    void ShowGraphic();
    bool _isOn = true;
};

}  // namespace vx
