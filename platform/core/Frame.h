#pragma once
#include <functional>
#include <vector>

namespace vx {

/// Engine systems that plug into the frame at a fixed place.
enum class FramePhase {
    Input,      ///< pointer events reach their listeners
    Simulate,   ///< one physics step of Time::FixedDelta, then contact and trigger callbacks
    Tweens,     ///< tween update
    Animation,  ///< animators advance; animation events fire
    Audio,      ///< after the late frame step: sources follow their objects, the frame's sound is mixed
    Render,     ///< draw the frame
    Count
};

/// One frame of the game, in the one order the game relies on:
/// input events -> physics steps (physics-step callbacks, simulation, contact callbacks) -> frame step ->
/// timed calls -> tweens -> animation -> late frame step -> audio -> render -> end-of-frame calls -> deferred
/// destruction (and a pending scene load).
class Frame {
public:
    static Frame& Get();
    using Hook = std::function<void()>;
    /// Adds a system hook to a phase; hooks of one phase run in the order added. Returns an id.
    int AddHook(FramePhase phase, Hook hook);
    void RemoveHook(int id);
    /// Runs one frame that lasted `realDelta` seconds of real time.
    void Run(double realDelta);

private:
    void RunPhase(FramePhase p);
    struct Entry {
        int id;
        Hook hook;
    };
    std::vector<Entry> _hooks[static_cast<int>(FramePhase::Count)];
    int _nextId = 1;
};

}  // namespace vx
