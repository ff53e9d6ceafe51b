/*
 * Runs tweens out of a pool of records, where _active lists the slots in use and a Tween handle is
 * a slot index plus a generation. A create call opens a record, and the Tweens frame hook then
 * steps it through delay, value capture, cycles and completion. Capture fixes the start and end
 * values once, Apply turns progress into a written value, and NextCycle prepares a loop's
 * following cycle. User callbacks can re-enter at nearly any point, so killing only marks a
 * record, and Sweep frees marked slots once _depth is back at zero.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "platform/core/Contract.h"
#include "platform/core/Engine.h"
#include "platform/core/Frame.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace vx {
namespace {

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
glm::vec4 Round(const glm::vec4& v) {
    return glm::vec4(std::round(v.x), std::round(v.y), std::round(v.z), std::round(v.w));
}

// Finds the component that Engine::Guard receives as host when the tween's functions run. A scene
// object is represented by its transform; an owner that is neither a component nor a scene object
// gives null.
const Component* HostOf(Tracked* t) {
    if (!t) return nullptr;
    if (auto* c = dynamic_cast<Component*>(t)) return c;
    if (auto* o = dynamic_cast<SceneObject*>(t)) return o->GetTransform();
    return nullptr;
}

// The data of the record's kind, which it holds.
template <class T>
T& Data(TweenRecord& r) {
    // get_if yields null for another kind, so the caller must have checked r.kind; Open makes the
    // two agree through Hold.
    return *std::get_if<T>(&r.data);
}

// Makes the record hold data of kind T, keeping what it held if it was of that kind already.
template <class T>
void Hold(TweenRecord& r) {
    // Emplacing only on a change of kind is what lets a reused slot keep its path buffers; a slot
    // that switches kind loses them.
    if (!std::holds_alternative<T>(r.data)) r.data.template emplace<T>();
}

// Warning when a kind that moves a transform is given none, by kind.
constexpr const char* s_missingTransform[] = {"", "tween: no transform to tween",
                                              "tween: no transform to shake",
                                              "tween: no transform to move along a path"};

}  // namespace

TweenManager& TweenManager::Get() {
    // The pool, _active and _depth are used here without locks, so access is restricted to the
    // main thread.
    VX_ASSERT(OnMainThread());
    static TweenManager m;
    return m;
}

namespace {
// Joins the frame at start-up, so the hook list never grows while the frame walks it.
[[maybe_unused]] const bool Registered = (TweenManager::Get(), true);
}  // namespace

TweenManager::TweenManager() {
    // Both deltas are handed over because the clock is chosen per tween, by its realTime flag.
    Frame::Get().AddHook(FramePhase::Tweens,
                         [this] { Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
}

// ---- pool -------------------------------------------------------------------------------------------------

void TweenManager::KillRecord(Record& r) {
    // A second kill is ignored, so _dead counts a record once and its generation moves once, even
    // when a callback kills a tween that is about to be killed anyway.
    if (r.state != State::Active && r.state != State::Completed) return;
    r.state = State::Killed;
    // Generation 0 means "no tween" in a handle, so a counter that wraps from 4294967295 to 0 goes
    // on to 1.
    if (++r.gen == 0) r.gen = 1;  // every handle of this tween is now stale
    ++_dead;
    // Inside a nested operation the slot stays reserved and its entry stays in _active, so loops
    // by index and Record references held further up the stack remain usable.
    if (_depth == 0) Sweep();
}

// Returns killed slots to the pool. It must not run while _depth is above zero, since it erases
// from _active, which the update and the bulk operations are then walking.
void TweenManager::Sweep() {
    if (_dead == 0 || _depth > 0) return;
    std::erase_if(_active, [this](uint32_t i) {
        Record& r = _records[i];
        if (r.state != State::Killed) return false;
        r.state = State::Free;
        // The functions are dropped here and not in KillRecord because a setter may kill its own
        // tween while it runs; clearing it at that moment would destroy captures still in use.
        // Other kinds keep their data for the slot's next tween.
        if (auto* a = std::get_if<AccessorTweenState>(&r.data)) {
            a->get = nullptr;
            a->set = nullptr;
        }
        r.onStart = r.onUpdate = r.onStepComplete = r.onComplete = nullptr;
        r.target = nullptr;
        r.owner = nullptr;
        r.transform = nullptr;
        r.host = nullptr;
        _records.Release(i);
        return true;
    });
    _dead = 0;
}

// Resolves a handle to its record, or null when it is stale. A record whose target or owner is
// gone is killed on the spot, without waiting for the next Step.
TweenManager::Record* TweenManager::Find(const Tween& t) {
    if (t._gen == 0 || t._index >= _records.Capacity()) return nullptr;
    Record& r = _records[t._index];
    if (r.gen != t._gen || (r.state != State::Active && r.state != State::Completed)) return nullptr;
    if (!Alive(r)) {
        KillRecord(r);
        return nullptr;
    }
    return &r;
}

// The const lookup reports a tween with a destroyed target as missing but leaves the kill to Step
// or the other overload.
const TweenManager::Record* TweenManager::Find(const Tween& t) const {
    if (t._gen == 0 || t._index >= _records.Capacity()) return nullptr;
    const Record& r = _records[t._index];
    if (r.gen != t._gen || (r.state != State::Active && r.state != State::Completed)) return nullptr;
    return Alive(r) ? &r : nullptr;
}

// The has flags tell "never bound" from "bound and since destroyed": both give a null Get(), but
// only the second ends the tween. A tween with neither target nor owner lives until it is killed.
bool TweenManager::Alive(const Record& r) {
    return (!r.hasTarget || r.target.Get()) && (!r.hasOwner || r.owner.Get());
}

// Transform tweens are bound to the Transform, not to its SceneObject. This gives the second
// pointer to compare, so that passing the object also finds the tweens of its transform.
const Tracked* TweenManager::AlternateTarget(const Tracked* target) {
    if (auto* o = dynamic_cast<const SceneObject*>(target)) return o->GetTransform();
    return nullptr;
}

// A null target matches nothing, so the calls that take a target do not touch unbound tweens when
// given null.
bool TweenManager::Matches(const Record& r, const Tracked* target, const Tracked* alt) {
    if (!target || !Alive(r)) return false;
    const Tracked* t = r.hasTarget ? r.target.Get() : nullptr;
    const Tracked* o = r.hasOwner ? r.owner.Get() : nullptr;
    return t == target || o == target || (alt && (t == alt || o == alt));
}

// ---- creation ---------------------------------------------------------------------------------------------

// What every creation does first: refuses a kind that moves a transform without one, takes a record and a
// slot for the data of the kind, fills the common part with the defaults and binds the target or owner.
TweenManager::Opened TweenManager::Open(Kind kind, float duration, Transform* t, Tracked* owner) {
    if (kind != Kind::Accessor && !t) {
        // The table is indexed by the numeric value of Kind and has to follow that order. Its
        // first entry is empty because accessors are never refused.
        Log::Warn("{}", s_missingTransform[static_cast<int>(kind)]);
        return {};
    }
    const uint32_t i = _records.Acquire();
    // Room for as many entries as the pool has slots is enough, since a slot is listed at most
    // once: Sweep removes the entry in the same step that releases the slot.
    _active.reserve(_records.Capacity());
    Record& r = _records[i];
    switch (kind) {
        case Kind::Accessor:
            Hold<AccessorTweenState>(r);
            break;
        case Kind::Transform:
            Hold<TransformTweenState>(r);
            break;
        case Kind::Shake:
            Hold<ShakeTweenState>(r);
            break;
        case Kind::Path:
            Hold<PathTweenState>(r);
            break;
    }
    // Buffers (curve keys, path points) keep their capacity for the next tween of the slot.
    r.state = State::Active;
    // Everything the previous tween of this slot left in the common part has to be overwritten
    // from here on; Sweep clears just the functions and references. The generation is kept,
    // because old handles are told apart by it.
    r.kind = kind;
    r.loopType = LoopType::Restart;
    r.ease = Easing::Default;
    r.paused = r.realTime = r.captured = r.startFired = false;
    r.hasTarget = r.hasOwner = r.useCurve = r.relative = r.from = r.snapping = r.hasStart = false;
    r.autoKill = true;
    r.loops = 1;
    r.completedLoops = 0;
    r.duration = std::max(0.f, duration);
    r.position = r.delay = r.delayElapsed = 0.f;
    r.start = r.change = r.end = r.start0 = r.end0 = r.endValue = r.startValue = glm::vec4(0.f);
    r.easeParams = EaseParams{};
    r.transform = nullptr;
    r.host = nullptr;
    if (t) {
        // The transform is what the tween moves, what it dies with and what "all tweens of" finds.
        r.transform = t;
        r.target = static_cast<Tracked*>(t);
        r.hasTarget = true;
        r.host = t;
    } else if (owner) {
        r.owner = owner;
        r.hasOwner = true;
        r.host = HostOf(owner);
    }
    // A new tween goes at the end, beyond the count that a running Update took beforehand.
    _active.push_back(i);
    return {Tween(i, r.gen), &r};
}

// The owner is optional and serves as lifetime and callback host. No check of the record is
// needed, as Open refuses only the kinds that need a transform.
Tween TweenManager::CreateAccessor(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set,
                                   const glm::vec4& end, float duration, Tracked* owner) {
    Depth d(*this);
    const Opened o = Open(Kind::Accessor, duration, nullptr, owner);
    AccessorTweenState& a = Data<AccessorTweenState>(*o.record);
    a.get = std::move(get);
    a.set = std::move(set);
    o.record->endValue = end;
    return o.handle;
}

Tween TweenManager::CreateTransform(Transform* t, TransformProperty property, const glm::vec3& end,
                                    float duration, RotateMode mode) {
    Depth d(*this);
    const Opened o = Open(Kind::Transform, duration, t, nullptr);
    // A refused tween returns an empty handle, on which the chained setters do nothing.
    if (!o.record) return o.handle;
    Data<TransformTweenState>(*o.record).Reset(property, mode);
    o.record->endValue = glm::vec4(end, 0.f);
    return o.handle;
}

Tween TweenManager::CreateShake(Transform* t, float duration, const glm::vec3& strength, int vibrato,
                                float randomness, bool snapping, bool fadeOut) {
    Depth d(*this);
    const Opened o = Open(Kind::Shake, duration, t, nullptr);
    if (!o.record) return o.handle;
    // Replaces Easing::Default so that the swings take equal time: vibrato 10 over 1 s gives 10
    // swings of 0.1 s each. SetEase can still change it afterwards.
    o.record->ease = Ease::Linear;
    o.record->snapping = snapping;
    Data<ShakeTweenState>(*o.record).Reset(strength, vibrato, randomness, fadeOut);
    return o.handle;
}

Tween TweenManager::CreatePath(Transform* t, std::span<const glm::vec3> waypoints, float duration,
                               PathType type, bool local, bool closed) {
    Depth d(*this);
    const Opened o = Open(Kind::Path, duration, t, nullptr);
    if (!o.record) return o.handle;
    Data<PathTweenState>(*o.record).Reset(waypoints, type, local, closed);
    return o.handle;
}

// ---- update -----------------------------------------------------------------------------------------------

void TweenManager::Update(float gameDelta, float realDelta) {
    Depth d(*this);
    const size_t n = _active.size();  // tweens made by callbacks wait for the next frame
    for (size_t k = 0; k < n; ++k) {
        Record& r = _records[_active[k]];
        if (r.state != State::Active || r.paused) continue;
        Step(r, r.realTime ? realDelta : gameDelta);
    }
}

// One frame of one tween: lifetime, delay, start, then movement. The values are captured when the
// delay ends, not at creation, so settings chained after creation count and the target may move
// during the delay.
void TweenManager::Step(Record& r, float dt) {
    if (!Alive(r)) {
        KillRecord(r);
        return;
    }
    if (r.delayElapsed < r.delay) {
        r.delayElapsed += dt;
        if (r.delayElapsed < r.delay) return;
        // Time beyond the delay goes into the movement. With a delay of 1 s, 0.9 s elapsed and a
        // frame of 0.25 s, the tween starts 0.15 s in.
        dt = r.delayElapsed - r.delay;
        r.delayElapsed = r.delay;
    }
    if (!r.startFired) {
        // After a Restart the values are still captured, so the tween replays from its first start
        // value and does not read the target again.
        if (!r.captured && !Capture(r)) return;
        r.startFired = true;
        // The callback may have killed, completed or paused the tween; in each case this frame
        // must not move it.
        if (!Call(r, &Record::onStart, State::Active) || r.paused) return;
    }
    // With a time scale of 0 a game-time tween without delay still captures and fires OnStart, but
    // its value is not written.
    if (dt <= 0.f) return;
    Advance(r, dt);
}

void TweenManager::Advance(Record& r, float dt) {
    r.position += dt;
    for (int cycles = 0;; ++cycles) {
        if (r.duration > 0.f && r.position < r.duration) {
            if (!Apply(r, r.position / r.duration)) return;
            Call(r, &Record::onUpdate, State::Active);
            return;
        }
        // The current cycle has ended.
        const bool last = r.loops >= 0 && r.completedLoops + 1 >= std::max(1, r.loops);
        // The end of a cycle is written even when time runs past it, so the exact end value is
        // reached before the next cycle or the completion.
        if (!Apply(r, 1.f)) return;
        // A count of 0 is treated as 1, and a negative count never gets here.
        if (last) {
            ++r.completedLoops;
            r.position = r.duration;
            Finish(r, true);
            return;
        }
        ++r.completedLoops;
        r.position = r.duration > 0.f ? r.position - r.duration : 0.f;
        // The next cycle is prepared before the callback runs, so a callback that pauses or
        // restarts the tween finds a consistent record.
        NextCycle(r);
        if (!Call(r, &Record::onStepComplete, State::Active) || r.paused) return;
        if (r.duration <= 0.f) return;  // an endless zero-length loop turns once a frame
        // Bounds the callbacks run in one frame. The remainder of whole cycles is discarded, for
        // example 7.3 s at a duration of 2 s becomes 1.3 s, so the next pass ends in the partial
        // branch. Dropped cycles are not added to completedLoops.
        if (cycles + 1 >= MaxCyclesPerUpdate) {
            r.position = std::fmod(r.position, r.duration);  // a huge frame: drop whole cycles
        }
    }
}

// The state changes first, so the callbacks see a completed tween. If one of them restarts it, the
// state is Active again, Call returns false, and both the remaining callbacks and the auto-kill
// are skipped.
void TweenManager::Finish(Record& r, bool withCallbacks) {
    r.state = State::Completed;
    if (withCallbacks) {
        if (!Call(r, &Record::onUpdate, State::Completed)) return;
        if (!Call(r, &Record::onStepComplete, State::Completed)) return;
        if (!Call(r, &Record::onComplete, State::Completed)) return;
    }
    if (r.autoKill) KillRecord(r);
}

// Runs one callback, if set, and tells whether the caller may go on: the record must still be in
// the expected state and its target and owner alive.
bool TweenManager::Call(Record& r, std::function<void()> Record::*slot, State expected) {
    if (r.*slot) {
        // Moved out while it runs, so the callback may replace itself or complete its own tween.
        std::function<void()> fn = std::move(r.*slot);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly; the
        // test after the call then shows whether the callback installed a successor, which is
        // kept.
        r.*slot = nullptr;
        Engine::Guard(r.host, "tween callback", fn);
        if (!(r.*slot)) r.*slot = std::move(fn);
    }
    return r.state == expected && Alive(r);
}

// ---- values -----------------------------------------------------------------------------------------------

bool TweenManager::Capture(Record& r) {
    glm::vec4 current(0.f);
    switch (r.kind) {
        case Kind::Accessor: {
            AccessorTweenState& a = Data<AccessorTweenState>(r);
            // The flag is cleared only if the lambda reaches its end, which is how an exception
            // handled inside Guard becomes visible here.
            bool threw = true;
            Engine::Guard(r.host, "tween getter", [&] {
                current = a.get();
                threw = false;
            });
            if (threw) {
                KillRecord(r);
                return false;
            }
            break;
        }
        case Kind::Transform: {
            TransformTweenState& s = Data<TransformTweenState>(r);
            Transform* t = r.transform;
            switch (s.property) {
                case TransformProperty::Position:
                    current = glm::vec4(t->Position(), 0.f);
                    break;
                case TransformProperty::LocalPosition:
                    current = glm::vec4(t->LocalPosition(), 0.f);
                    break;
                case TransformProperty::LocalScale:
                    current = glm::vec4(t->LocalScale(), 0.f);
                    break;
                case TransformProperty::Rotation:
                case TransformProperty::LocalRotation:
                    s.CaptureRotation(
                        s.property == TransformProperty::Rotation ? t->Rotation() : t->LocalRotation(), r);
                    // Saved after CaptureRotation because a Beyond360 turn writes its span into
                    // the record. Rotations return early: the relative and from handling below
                    // adds and swaps plain vectors, which does not suit quaternions.
                    r.start0 = r.start;
                    r.end0 = r.end;
                    r.captured = true;
                    return true;
            }
            break;
        }
        case Kind::Shake:
            current = glm::vec4(r.transform->LocalPosition(), 0.f);
            break;
        case Kind::Path:
            current = glm::vec4(
                Data<PathTweenState>(r).Local() ? r.transform->LocalPosition() : r.transform->Position(),
                0.f);
            break;
    }
    // The explicit start replaces the read value before the end is worked out, so a relative end
    // is measured from it. Start 2 with end value 5 runs from 2 to 7, or from 7 to 2 with SetFrom.
    if (r.hasStart) current = r.startValue;
    if (r.kind == Kind::Accessor || r.kind == Kind::Transform) {
        glm::vec4 a = current;
        glm::vec4 b = r.relative ? current + r.endValue : r.endValue;
        if (r.from) std::swap(a, b);
        r.start = a;
        r.end = b;
        r.change = b - a;
    } else {
        // Shakes and paths take their shape from their own data; the record holds just the origin
        // they start from.
        r.start = r.end = current;
        r.change = glm::vec4(0.f);
    }
    // Incremental loops move start and end, so the first pair is kept for Restart.
    r.start0 = r.start;
    r.end0 = r.end;
    r.captured = true;
    if (r.kind == Kind::Shake) Data<ShakeTweenState>(r).BeginCycle(r.duration);
    if (r.kind == Kind::Path) Data<PathTweenState>(r).Build(glm::vec3(r.start), r.relative);
    return true;
}

// Writes the value for progress t of the current cycle. Returns false when the setter threw and
// the tween was killed, so callers must stop there.
bool TweenManager::Apply(Record& r, float t) {
    // Odd cycles of a yoyo run backwards. A shake is left out because its points are drawn as
    // progress rises, and passed segments cannot be revisited.
    const bool backward =
        r.loopType == LoopType::Yoyo && (r.completedLoops & 1) != 0 && r.kind != Kind::Shake;
    // Progress is mirrored before easing, so the way back retraces the same curve: t 0.25 is
    // evaluated at 0.75.
    const float p = backward ? 1.f - t : t;
    const float e = r.useCurve ? r.curve.EvaluateNormalized(p) : Easing::Evaluate(r.ease, p, r.easeParams);
    switch (r.kind) {
        case Kind::Accessor: {
            AccessorTweenState& a = Data<AccessorTweenState>(r);
            // The end is used directly because start + change can miss it in float: from 100000000
            // to 1 the change rounds to -100000000, and the sum would be 0.
            glm::vec4 v = e == 1.f ? r.end : r.start + r.change * e;
            if (r.snapping) v = Round(v);
            bool threw = true;
            Engine::Guard(r.host, "tween setter", [&] {
                a.set(v);
                threw = false;
            });
            if (threw) {
                KillRecord(r);
                return false;
            }
            return true;
        }
        case Kind::Transform: {
            const TransformTweenState& s = Data<TransformTweenState>(r);
            Transform* tf = r.transform;
            if (s.IsRotation()) {
                const glm::quat q = s.RotationAt(r, e);
                if (s.property == TransformProperty::Rotation)
                    tf->SetRotation(q);
                else
                    tf->SetLocalRotation(q);
                return true;
            }
            glm::vec4 v = e == 1.f ? r.end : r.start + r.change * e;
            if (r.snapping) v = Round(v);
            if (s.property == TransformProperty::Position)
                tf->SetPosition(glm::vec3(v));
            else if (s.property == TransformProperty::LocalPosition)
                tf->SetLocalPosition(glm::vec3(v));
            else
                tf->SetLocalScale(glm::vec3(v));
            return true;
        }
        case Kind::Shake: {
            glm::vec3 offset = Data<ShakeTweenState>(r).Offset(e);
            if (r.snapping) offset = glm::round(offset);
            r.transform->SetLocalPosition(glm::vec3(r.start) + offset);
            return true;
        }
        case Kind::Path: {
            const PathTweenState& path = Data<PathTweenState>(r);
            glm::vec3 p3 = path.PointAt(e);
            if (r.snapping) p3 = glm::round(p3);
            if (path.Local())
                r.transform->SetLocalPosition(p3);
            else
                r.transform->SetPosition(p3);
            return true;
        }
    }
    return true;
}

// Restart and Yoyo need no work here, since Apply derives the direction from completedLoops. A
// shake begins anew whatever its loop type, so each cycle draws its own points.
void TweenManager::NextCycle(Record& r) {
    if (r.kind == Kind::Shake) {
        Data<ShakeTweenState>(r).BeginCycle(r.duration);
        return;
    }
    if (r.loopType != LoopType::Incremental) return;
    if (r.kind == Kind::Path) {
        Data<PathTweenState>(r).Shift();
        return;
    }
    if (r.kind == Kind::Transform && Data<TransformTweenState>(r).IsRotation()) {
        Data<TransformTweenState>(r).NextRotationCycle(r);
        return;
    }
    // From 0 to 5 the next cycle runs from 5 to 10; change stays 5.
    r.start = r.end;
    r.end += r.change;
}

// Undoes the shifts of incremental loops. The path is rebuilt from its first origin because Shift
// moved it, and a shake forgets its drawn points.
void TweenManager::ResetToOrigin(Record& r) {
    r.start = r.start0;
    r.end = r.end0;
    switch (r.kind) {
        case Kind::Accessor:
            break;
        case Kind::Transform:
            Data<TransformTweenState>(r).ResetToOrigin();
            break;
        case Kind::Shake:
            Data<ShakeTweenState>(r).BeginCycle(r.duration);
            break;
        case Kind::Path:
            Data<PathTweenState>(r).Build(glm::vec3(r.start0), r.relative);
            break;
    }
}

// ---- control ----------------------------------------------------------------------------------------------

void TweenManager::CompleteRecord(Record& r, bool withCallbacks) {
    if (r.state != State::Active) return;
    if (!Alive(r)) {
        KillRecord(r);
        return;
    }
    if (!r.captured && !Capture(r)) return;
    if (withCallbacks && !r.startFired) {
        r.startFired = true;
        if (!Call(r, &Record::onStart, State::Active)) return;
    }
    r.startFired = true;
    r.delayElapsed = r.delay;
    // Cycles are passed over without step callbacks, but NextCycle still has to run for each:
    // three incremental loops from 0 to 5 must end at 15. The count also sets the yoyo direction,
    // so two yoyo loops end at the start value. Endless loops finish just the current cycle.
    if (r.loops >= 0) {
        const int loops = std::max(1, r.loops);
        while (r.completedLoops < loops - 1) {
            ++r.completedLoops;
            NextCycle(r);
        }
    }
    if (!Apply(r, 1.f)) return;
    ++r.completedLoops;
    r.position = r.duration;
    Finish(r, withCallbacks);
}

// Also revives a completed tween that was kept. If nothing was captured yet, the target is left
// alone and the values are read at the coming start.
void TweenManager::RestartRecord(Record& r, bool includeDelay) {
    if (r.captured) {
        ResetToOrigin(r);
        // Must be zero before Apply, or a yoyo stopped in an odd cycle would write its end value
        // instead of its start.
        r.completedLoops = 0;
        if (!Apply(r, 0.f)) return;
    }
    r.state = State::Active;
    r.paused = false;
    r.completedLoops = 0;
    r.position = 0.f;
    r.delayElapsed = includeDelay ? 0.f : r.delay;
    r.startFired = false;
}

int TweenManager::CompleteAll(const Tracked* target, bool withCallbacks) {
    Depth d(*this);
    const Tracked* alt = AlternateTarget(target);
    int count = 0;
    // The count is taken first, so tweens created by the completion callbacks are not completed in
    // turn.
    const size_t n = _active.size();
    for (size_t k = 0; k < n; ++k) {
        Record& r = _records[_active[k]];
        if (r.state != State::Active || !Matches(r, target, alt)) continue;
        CompleteRecord(r, withCallbacks);
        ++count;
    }
    return count;
}

int TweenManager::KillAll(const Tracked* target, bool complete) {
    Depth d(*this);
    const Tracked* alt = AlternateTarget(target);
    int count = 0;
    const size_t n = _active.size();
    for (size_t k = 0; k < n; ++k) {
        Record& r = _records[_active[k]];
        if ((r.state != State::Active && r.state != State::Completed) || !Matches(r, target, alt)) continue;
        // With auto-kill this may already have killed the record; the KillRecord that follows then
        // does nothing, and the tween is counted once.
        if (complete) CompleteRecord(r, true);
        KillRecord(r);
        ++count;
    }
    return count;
}

// Runs no callbacks and kills nothing, so _active cannot change during the walk. Completed tweens
// are neither changed nor counted.
int TweenManager::SetPausedAll(const Tracked* target, bool paused) {
    const Tracked* alt = AlternateTarget(target);
    int count = 0;
    for (uint32_t i : _active) {
        Record& r = _records[i];
        if (r.state == State::Active && Matches(r, target, alt)) {
            r.paused = paused;
            ++count;
        }
    }
    return count;
}

int TweenManager::PauseAll(const Tracked* target) {
    return SetPausedAll(target, true);
}

int TweenManager::PlayAll(const Tracked* target) {
    return SetPausedAll(target, false);
}

void TweenManager::KillAll() {
    // KillRecord must not sweep here, as erasing from _active would invalidate the loop's
    // iterators.
    Depth d(*this);
    for (uint32_t i : _active) KillRecord(_records[i]);
}

int TweenManager::Count() const {
    int n = 0;
    for (uint32_t i : _active) {
        const Record& r = _records[i];
        // Tweens whose target has died stay listed until a Step or lookup notices, so they are
        // filtered out here.
        if ((r.state == State::Active || r.state == State::Completed) && Alive(r)) ++n;
    }
    return n;
}

int TweenManager::CountOf(const Tracked* target) const {
    const Tracked* alt = AlternateTarget(target);
    int n = 0;
    for (uint32_t i : _active) {
        const Record& r = _records[i];
        if ((r.state == State::Active || r.state == State::Completed) && Matches(r, target, alt)) ++n;
    }
    return n;
}

}  // namespace vx
