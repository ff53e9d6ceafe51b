/*
 * Drives a game frame by interleaving the engine's lifecycle steps with hooks registered per
 * phase. Each phase has its own hook list, which Run walks at a fixed point. A std::exception from
 * a hook is logged and ends only that hook, so the frame goes on.
 */
#include "platform/core/Frame.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Timers.h"

namespace vx {

Frame& Frame::Get() {
    static Frame f;
    return f;
}

int Frame::AddHook(FramePhase phase, Hook hook) {
    const int id = _nextId++;
    _hooks[static_cast<int>(phase)].push_back({id, std::move(hook)});
    return id;
}

void Frame::RemoveHook(int id) {
    // Ids come from one counter shared by the phases, so the id alone finds the entry.
    for (auto& list : _hooks) std::erase_if(list, [id](const Entry& e) { return e.id == id; });
}

void Frame::RunPhase(FramePhase p) {
    // By index: a hook may add hooks (a system joining on first use); they run from this phase on.
    auto& list = _hooks[static_cast<int>(p)];
    for (size_t i = 0; i < list.size(); ++i) {
        try {
            // Run a copy: a hook that adds to this phase may reallocate the list and would
            // otherwise free the function being executed.
            Hook hook = list[i].hook;
            hook();
        } catch (const std::exception& ex) {
            Log::Error("engine system: {}", ex.what());
        }
    }
}

void Frame::Run(double realDelta) {
    Engine& engine = Engine::Get();
    Time::BeginFrame(realDelta);
    engine.RunPendingStarts();
    RunPhase(FramePhase::Input);
    while (Time::ConsumeFixedStep()) {
        Time::SetInFixedStep(true);
        engine.RunPendingStarts();
        engine.PhysicsStepCallbacks();
        RunPhase(FramePhase::Simulate);
        Time::SetInFixedStep(false);
    }
    // Input hooks or physics steps may have activated components; their OnFirstFrame has to
    // precede their first OnFrame.
    engine.RunPendingStarts();
    engine.FrameStep();
    Timers::Get().RunDue();
    RunPhase(FramePhase::Tweens);
    RunPhase(FramePhase::Animation);
    engine.LateFrameStep();
    RunPhase(FramePhase::Audio);
    RunPhase(FramePhase::Render);
    Timers::Get().RunEndOfFrame();
    engine.ProcessDestroys();
}

}  // namespace vx
