#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/tween/Spline.h"
#include "platform/tween/TransformProperty.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenPool.h"
#include "platform/tween/TweenRecord.h"

namespace vx {

class Component;
class Transform;

/// Owns and advances every tween. Created on first use, when it adds itself to the frame's tween phase:
/// game-time tweens advance by Time::DeltaTime(), real-time ones by Time::UnscaledDeltaTime(). A tween is a
/// common record holding the data of its kind, in a pool that only grows, so a steady frame allocates
/// nothing. A tween dies silently once its target (or the owner it is linked to) is destroyed. Tweens made
/// during the update start moving next frame. Main thread only.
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
    /// Size of the record pool (tween slots ever made).
    int Capacity() const { return static_cast<int>(_records.Capacity()); }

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
    friend class Tween;
    using Record = TweenRecord;
    using State = TweenRecord::State;
    using Kind = TweenRecord::Kind;

    static constexpr int MaxCyclesPerUpdate = 1000;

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

    // A new tween's handle and record; the record is null when its target was missing.
    struct Opened {
        Tween handle;
        Record* record = nullptr;
    };

    TweenManager();
    Opened Open(Kind kind, float duration, Transform* t, Tracked* owner);
    Record* Find(const Tween& t);
    const Record* Find(const Tween& t) const;
    void Sweep();
    void KillRecord(Record& r);
    static bool Alive(const Record& r);
    static bool Matches(const Record& r, const Tracked* target, const Tracked* alt);
    static const Tracked* AlternateTarget(const Tracked* target);
    int SetPausedAll(const Tracked* target, bool paused);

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

    TweenPool<Record> _records;
    std::vector<uint32_t> _active;  // slots in creation order (later tweens write last)
    int _depth = 0;
    int _dead = 0;  // killed slots not swept yet
};

}  // namespace vx
