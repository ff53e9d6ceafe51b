#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Spline.h"
#include "platform/tween/Tween.h"

namespace vx {

class Component;
class Transform;

/// Transform property a tween drives.
enum class TransformProperty { Position, LocalPosition, LocalScale, Rotation, LocalRotation };

/// Owns and advances every tween. Created on first use, when it adds itself to the frame's tween phase:
/// game-time tweens advance by Time::DeltaTime(), real-time ones by Time::UnscaledDeltaTime(). Tweens live
/// in a pool that only grows, so a steady frame allocates nothing. A tween dies silently once its target
/// (or the owner it is linked to) is destroyed. Tweens made during the update start moving next frame.
/// Main thread only.
class TweenManager {
public:
    static TweenManager& Get();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Frame phase: advances every playing tween (called by the frame; tests and benchmarks may call it).
    void Update(float gameDelta, float realDelta);

    /// Completes at once every running tween of `target` (a transform, component or scene object: an
    /// object also matches its transform's tweens), with or without their callbacks. Returns the count.
    int CompleteAll(const Tracked* target, bool withCallbacks = true);
    /// Kills every tween of `target` (completing them first when asked). Returns the count.
    int KillAll(const Tracked* target, bool complete = false);
    /// Pauses / resumes every tween of `target`. Return the count.
    int PauseAll(const Tracked* target);
    int PlayAll(const Tracked* target);
    /// Kills every tween (scene teardown, tests); no callbacks run.
    void KillAll();
    /// Live tweens (playing, paused, waiting or completed and kept).
    int Count() const;
    /// Live tweens of `target`.
    int CountOf(const Tracked* target) const;
    /// Size of the pool (tween slots ever made).
    int Capacity() const { return static_cast<int>(_blocks.size() * BlockSize); }

    // Creation, used by the Tweens factories.
    /// Tween of a value read and written through functions (1 to 4 components used).
    Tween CreateAccessor(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set,
                         const glm::vec4& end, float duration, Tracked* owner);
    /// Tween of a transform property; rotations take Euler degrees as `end` and turn as `mode` says.
    Tween CreateTransform(Transform* t, TransformProperty property, const glm::vec3& end, float duration,
                          RotateMode mode = RotateMode::Shortest);
    /// Shake of a transform's local position that ends where it started.
    Tween CreateShake(Transform* t, float duration, const glm::vec3& strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut);
    /// Walk of a transform from where it is through `waypoints` (world or parent space).
    Tween CreatePath(Transform* t, std::span<const glm::vec3> waypoints, float duration, PathType type,
                     bool local, bool closed);

private:
    int SetPausedAll(const Tracked* target, bool paused);
    friend class Tween;
    TweenManager();

    static constexpr uint32_t BlockSize = 256;
    static constexpr int MaxCyclesPerUpdate = 1000;

    enum class State : uint8_t { Free, Active, Completed, Killed };
    enum class Kind : uint8_t { Accessor, Transform, Shake, Path };

    struct ShakeState {
        glm::vec3 strength{0.f};
        glm::vec3 from{0.f}, to{0.f};  // offsets at the ends of the current segment
        glm::vec3 dir{0.f};            // unit direction of the last point
        float randomness = 90.f;
        int vibrato = 10;
        int segments = 2;
        int segment = -1;
        bool fadeOut = true;
    };

    // One tween; the fields an update reads come first, together.
    struct Record {
        State state = State::Free;
        Kind kind = Kind::Accessor;
        TransformProperty property = TransformProperty::Position;
        RotateMode rotateMode = RotateMode::Shortest;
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
        std::function<void(const glm::vec4&)> set;
        std::function<void()> onUpdate;
        Transform* transform = nullptr;   // dereferenced only while `target` is alive
        const Component* host = nullptr;  // where callback errors are reported; alive with target/owner
        // Read at the start, at cycle ends and on control calls.
        bool relative = false;
        bool from = false;
        bool autoKill = true;
        bool hasStart = false;
        bool pathLocal = false;
        bool pathClosed = false;
        PathType pathType = PathType::Linear;
        glm::vec4 start0{0.f}, end0{0.f};
        glm::quat q0{1.f, 0.f, 0.f, 0.f}, qDelta{1.f, 0.f, 0.f, 0.f}, q0Origin{1.f, 0.f, 0.f, 0.f};
        glm::vec4 endValue{0.f};
        glm::vec4 startValue{0.f};
        std::function<glm::vec4()> get;
        std::function<void()> onStart, onStepComplete, onComplete;
        AnimationCurve curve;
        ShakeState shake;
        std::vector<glm::vec3> waypoints;
        std::vector<glm::vec3> pathPoints;
        Spline spline;
    };

    // Holds back slot reuse and buffer clearing while callbacks may run.
    class Depth {
    public:
        explicit Depth(TweenManager& m) : _m(m) { ++_m._depth; }
        ~Depth() {
            if (--_m._depth == 0) _m.Sweep();
        }

    private:
        TweenManager& _m;
    };

    static void BindTransform(Record& r, Transform* t);
    Record& Rec(uint32_t i) { return _blocks[i / BlockSize][i % BlockSize]; }
    const Record& Rec(uint32_t i) const { return _blocks[i / BlockSize][i % BlockSize]; }
    Record* Find(const Tween& t);
    const Record* Find(const Tween& t) const;
    Tween Create(Kind kind, float duration);
    void Grow();
    void Sweep();
    void KillRecord(Record& r);
    static bool Alive(const Record& r);
    static bool Matches(const Record& r, const Tracked* target, const Tracked* alt);
    static const Tracked* AlternateTarget(const Tracked* target);

    void Step(Record& r, float dt);
    void Advance(Record& r, float dt);
    bool Capture(Record& r);
    bool Apply(Record& r, float t);
    void NextCycle(Record& r);
    void ResetToOrigin(Record& r);
    void Finish(Record& r, bool withCallbacks);
    void CompleteRecord(Record& r, bool withCallbacks);
    void RestartRecord(Record& r, bool includeDelay);
    bool Call(Record& r, std::function<void()> Record::*slot, State expected);
    glm::quat RotationAt(const Record& r, float e) const;
    glm::vec3 ShakeOffset(Record& r, float t);
    void ShakeReset(Record& r);
    void ShakeNextPoint(Record& r);
    void BuildPath(Record& r, const glm::vec3& origin);

    std::vector<std::unique_ptr<Record[]>> _blocks;
    std::vector<uint32_t> _active;  // slots in creation order (later tweens write last)
    std::vector<uint32_t> _free;
    int _depth = 0;
    int _dead = 0;  // killed slots not swept yet
};

}  // namespace vx
