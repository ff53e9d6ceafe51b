#include "platform/ui/Input.h"

#include "platform/core/Trace.h"
#include "platform/ui/UiSystem.h"

namespace vx {

Input& Input::Get() {
    static Input i;
    return i;
}

void Input::Queue(const PointerEvent& e) {
    _queue.push_back(e);
}

void Input::QueueTap(float x, float y) {
    Queue({PointerType::Press, x, y, {}});
    Queue({PointerType::Release, x, y, {}});
    Queue({PointerType::Click, x, y, {}});
}

void Input::Dispatch() {
    if (_queue.empty()) return;
    _delivering.swap(_queue);
    for (size_t i = 0; i < _delivering.size(); ++i) {
        const PointerEvent& e = _delivering[i];
        // Of several moves in a row only the last matters: drags follow the pointer's latest place.
        if (e.type == PointerType::Move && i + 1 < _delivering.size() &&
            _delivering[i + 1].type == PointerType::Move)
            continue;
        // Every screen tap, whatever its source (window, script, autopilot), is traced once.
        if (e.type == PointerType::Click && e.target.empty() && Trace::Enabled())
            Trace::Emit("tap", {{"x", e.x}, {"y", e.y}});
        UiSystem::Get().Route(e);
        OnPointer.Raise(e);
    }
    _delivering.clear();
}

void Input::Reset() {
    multiTouch = true;
    _queue.clear();
    _delivering.clear();
    OnPointer.Clear();
}

}  // namespace vx
