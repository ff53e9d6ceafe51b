#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

#include "platform/assets/ComponentRegistry.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Easing.h"

namespace vx {

class Tracked;
struct TweenRecord;

/// How a looping tween begins its next cycle.
enum class LoopType {
    Restart,     ///< jumps back to the start value
    Yoyo,        ///< plays the cycle backwards, then forwards again
    Incremental  ///< starts the next cycle where the last one ended (the change adds up)
};

/// How a rotation tween turns.
enum class RotateMode {
    Shortest,   ///< the short way to the end rotation (never more than 180°)
    Beyond360,  ///< Euler angles from the current ones to the end ones, numerically: 360 is a full turn
    AddWorld,   ///< the end value (degrees) is added about the outer axes: world, or the parent's for local
    AddLocal    ///< the end value (degrees) is added about the object's own axes
};

/// Handle of one running tween. Copies name the same tween; a handle whose tween was killed (by Kill,
/// auto-kill after completion, or its target's destruction) is inert: setters and controls do nothing and
/// queries read as stopped. Main thread only. Settings that shape the values (relative, from, start) take
/// effect when set before the tween starts, i.e. in the frame it was created.
class Tween {
public:
    Tween() = default;

    // Settings; each returns the handle for chaining.
    /// Easing by name (default Easing::Default, OutQuad).
    Tween& SetEase(Ease ease, const EaseParams& params = {});
    /// Easing by curve: progress follows `curve` over its keys' time span (the value the curve gives is the
    /// fraction of the change, so a curve that rises and falls back to 0 ends where it started).
    Tween& SetEase(const AnimationCurve& curve);
    /// Seconds to wait before starting (game or real time like the tween).
    Tween& SetDelay(float seconds);
    /// Number of cycles (-1: for ever, 0 counts as 1) and how each next cycle begins.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    /// True: advances by the unscaled frame time (runs while the time scale is 0).
    Tween& SetRealTime(bool on = true);
    /// True: the end value is an offset from the start value.
    Tween& SetRelative(bool on = true);
    /// True: runs from the given end value back to the value the target had.
    Tween& SetFrom(bool on = true);
    /// Explicit start value instead of the target's value at the start (first components used).
    Tween& SetStart(const glm::vec4& value);
    Tween& SetStart(float value) { return SetStart(glm::vec4(value, 0.f, 0.f, 0.f)); }
    Tween& SetStart(const glm::vec2& value) { return SetStart(glm::vec4(value, 0.f, 0.f)); }
    Tween& SetStart(const glm::vec3& value) { return SetStart(glm::vec4(value, 0.f)); }
    /// True: values are rounded to whole numbers (not for rotations).
    Tween& SetSnapping(bool on = true);
    /// True (default): the tween is killed once it completes; false keeps it for Restart.
    Tween& SetAutoKill(bool on);
    /// The tween also dies when `owner` is destroyed (besides its target).
    Tween& LinkTo(Tracked* owner);

    // Callbacks; each runs as an engine callback (an exception is logged and the tween goes on).
    /// When the delay has ended and the tween starts (again after each Restart).
    Tween& OnStart(std::function<void()> fn);
    /// After every update that moved the value, including the last one.
    Tween& OnUpdate(std::function<void()> fn);
    /// After each completed cycle (the last one included, before OnComplete).
    Tween& OnStepComplete(std::function<void()> fn);
    /// When the last cycle has ended (never for endless loops unless completed at once).
    Tween& OnComplete(std::function<void()> fn);

    // Control.
    void Play();
    void Pause();
    void TogglePause();
    /// Back to the start value and playing; with `includeDelay` the delay runs again.
    void Restart(bool includeDelay = true);
    /// Jumps to the final value (endless loops: the end of the current cycle) and completes; with callbacks
    /// it runs OnStart (if not started yet), OnUpdate, OnStepComplete and OnComplete.
    void Complete(bool withCallbacks = true);
    /// Stops the tween where it is (or completes it first); the handle becomes inert.
    void Kill(bool complete = false);

    // State.
    /// The tween exists (not killed, target alive).
    bool IsActive() const;
    /// Active, not paused and not completed.
    bool IsPlaying() const;
    bool IsPaused() const;
    /// The delay has ended at least once.
    bool IsStarted() const;
    bool IsComplete() const;
    int CompletedLoops() const;
    int Loops() const;
    float Duration() const;
    /// Seconds into the current cycle.
    float Elapsed() const;
    bool AutoKill() const;

    explicit operator bool() const { return IsActive(); }
    bool operator==(const Tween& o) const { return _index == o._index && _gen == o._gen; }

private:
    friend class TweenManager;
    Tween(uint32_t index, uint32_t gen) : _index(index), _gen(gen) {}
    const TweenRecord* Read() const;  // the record while the tween lives, else null
    uint32_t _index = 0;
    uint32_t _gen = 0;  // 0: no tween
};

/// Template fields: loop types and rotate modes by name ("Yoyo", "AddLocal") or by number.
void ReadLoopType(LoopType& v, const FieldValue& j, FieldReadContext& ctx);
void ReadRotateMode(RotateMode& v, const FieldValue& j, FieldReadContext& ctx);

template <>
struct FieldCodec<LoopType> {
    static void Read(LoopType& v, const FieldValue& j, FieldReadContext& ctx) { ReadLoopType(v, j, ctx); }
    static void Copy(LoopType& dst, const LoopType& src, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<RotateMode> {
    static void Read(RotateMode& v, const FieldValue& j, FieldReadContext& ctx) { ReadRotateMode(v, j, ctx); }
    static void Copy(RotateMode& dst, const RotateMode& src, const CloneMap&) { dst = src; }
};

}  // namespace vx
