/*
 * Routes one pointer event through the hub's own handler and then the matching subscriber list.
 */
#include "platform/ui/PointerEventHub.h"

#include "platform/assets/ComponentRegistry.h"

namespace vx {

void PointerEventHub::Deliver(const PointerEvent& e) {
    // Checked once, so disabling the hub inside OnPointer does not stop this event's subscribers.
    if (!IsActiveAndEnabled()) return;
    OnPointer(e);
    switch (e.type) {
        case PointerType::Click:
            onClick.Raise(e, *this);
            break;
        case PointerType::Press:
            onPress.Raise(e, *this);
            break;
        case PointerType::Release:
            onRelease.Raise(e, *this);
            break;
        case PointerType::Move:
            break;
    }
}

VX_REGISTER_COMPONENT(PointerEventHub, "PointerEventHub");

}  // namespace vx
