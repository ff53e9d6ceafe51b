#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <variant>

#include "platform/core/Ref.h"
#include "platform/tween/AccessorTweenState.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Easing.h"
#include "platform/tween/PathTweenState.h"
#include "platform/tween/ShakeTweenState.h"
#include "platform/tween/TransformTweenState.h"
#include "platform/tween/Tween.h"

namespace vx {

class Component;
class Transform;

/// What every tween has, whatever it drives: state, timing, easing, loops, delay, callbacks, its id, the
/// target and owner it lives with, and the value span it moves along; plus the data of its kind. Owned by
/// the TweenManager; main thread only.
struct TweenRecord {
    enum class State : uint8_t { Free, Active, Completed, Killed };
    enum class Kind : uint8_t { Accessor, Transform, Shake, Path };

    // The fields an update reads come first, together.
    State state = State::Free;
    Kind kind = Kind::Accessor;
    LoopType loopType = LoopType::Restart;
    Ease ease = Easing::Default;
    bool paused = false;
    bool realTime = false;
    bool captured = false;
    bool startFired = false;
    bool hasTarget = false;
    bool hasOwner = false;
    bool useCurve = false;
    bool snapping = false;
    int loops = 1;
    int completedLoops = 0;
    float duration = 0.f;
    float position = 0.f;
    float delay = 0.f;
    float delayElapsed = 0.f;
    EaseParams easeParams;
    uint32_t gen = 1;
    glm::vec4 start{0.f}, change{0.f}, end{0.f};  // end: the exact value at eased progress 1
    Ref<Tracked> target;
    Ref<Tracked> owner;
    std::function<void()> onUpdate;
    Transform* transform = nullptr;   // dereferenced only while `target` is alive
    const Component* host = nullptr;  // where callback errors are reported; alive with target/owner
    // The data of `kind`, next to the fields an update reads; a slot keeps it (and its buffers) for the next
    // tween of the same kind.
    std::variant<AccessorTweenState, TransformTweenState, ShakeTweenState, PathTweenState> data;
    // Read at the start, at cycle ends and on control calls.
    bool relative = false;
    bool from = false;
    bool autoKill = true;
    bool hasStart = false;
    glm::vec4 start0{0.f}, end0{0.f};
    glm::vec4 endValue{0.f};
    glm::vec4 startValue{0.f};
    std::function<void()> onStart, onStepComplete, onComplete;
    AnimationCurve curve;
};

}  // namespace vx
