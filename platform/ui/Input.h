#pragma once
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace vx {

/// Press and release of a finger or button, a click (press and release in one place), and a move of a
/// pressed pointer (drags).
enum class PointerType { Press, Release, Click, Move };

/// One pointer event in window pixels (origin top left). `target` names a UI button path for scripted
/// clicks ("UI/PATH"), empty otherwise.
struct PointerEvent {
    PointerType type = PointerType::Click;
    float x = 0;
    float y = 0;
    std::string target;
};

/// Where every pointer event of the frame goes: window, touch, keyboard taps, scripted input and the
/// autopilot all queue here, and the input phase of the frame delivers them in order.
class Input {
public:
    static Input& Get();
    /// Queues an event for the next input phase.
    void Queue(const PointerEvent& e);
    /// A tap: press, release and click at one point (keyboard, gamepad, scripted `tap`).
    void QueueTap(float x, float y);
    /// Frame phase: delivers the queued events to OnPointer.
    void Dispatch();
    /// Listeners of pointer events (the UI's touch hub).
    Event<const PointerEvent&> OnPointer;
    /// Size of the screen in pixels, for taps without a position.
    float screenWidth = 540, screenHeight = 960;
    /// When false only one touch at a time reaches the game (the window backend drops the others).
    bool multiTouch = true;
    /// Drops queued events and listeners and turns multi-touch back on.
    void Reset();

private:
    std::vector<PointerEvent> _queue;
    std::vector<PointerEvent> _delivering;
};

}  // namespace vx
