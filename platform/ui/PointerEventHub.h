#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Input.h"
#include "platform/ui/PointerHandler.h"

namespace vx {

/// Forwards pointer events that reach its UI object to subscribers: click, press and release lists of
/// handlers taking the event and the hub. The hub's own handling runs before the subscribers.
class PointerEventHub : public Component, public PointerHandler {
public:
    using PointerEvents = Event<const PointerEvent&, PointerEventHub&>;
    PointerEvents onClick;
    PointerEvents onPress;
    PointerEvents onRelease;
    /// Raises the list that matches the event's type (only while active and enabled).
    void Deliver(const PointerEvent& e);
    /// Own handling before the subscribers; nothing by default.
    virtual void OnPointer(const PointerEvent&) {}

    unsigned PointerMask() const override { return Down | Up | Click; }
    void OnPointerDown(const PointerEvent& e) override { Deliver(e); }
    void OnPointerUp(const PointerEvent& e) override { Deliver(e); }
    void OnPointerClick(const PointerEvent& e) override { Deliver(e); }
};

}  // namespace vx
