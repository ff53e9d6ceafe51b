#pragma once
#include "platform/core/Component.h"

namespace vx {

/// Fades and gates a UI subtree: its alpha multiplies every graphic below it; with `blocksRaycasts` false
/// nothing below it is hit (taps pass through to what lies behind); with `interactable` false buttons and
/// toggles below it take no clicks.
class CanvasGroup : public Component {
public:
    float alpha = 1.f;  ///< 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace vx
