#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerHandler.h"

namespace vx {

/// A clickable UI element. Clicks reach it by path (scripted input, the autopilot) or by hit test.
class Button : public Component, public PointerHandler {
public:
    /// Raised on each click while the button is interactable, active and enabled.
    Event<> onClick;
    bool interactable = true;
    /// Runs the click handlers as a player's click would; false when the button cannot be clicked.
    bool Click();

    unsigned PointerMask() const override { return PointerHandler::Click; }
    void OnPointerClick(const PointerEvent&) override { Click(); }
};

}  // namespace vx
