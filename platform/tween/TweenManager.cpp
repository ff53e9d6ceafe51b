#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Frame.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace vx {
namespace {

glm::vec4 Round(const glm::vec4& v) {
    return glm::vec4(std::round(v.x), std::round(v.y), std::round(v.z), std::round(v.w));
}

const Component* HostOf(Tracked* t) {
    if (!t) return nullptr;
    if (auto* c = dynamic_cast<Component*>(t)) return c;
    if (auto* o = dynamic_cast<SceneObject*>(t)) return o->GetTransform();
    return nullptr;
}

}  // namespace

TweenManager& TweenManager::Get() {
    static TweenManager m;
    return m;
}

namespace {
// Joins the frame at start-up, so the hook list never grows while the frame walks it.
[[maybe_unused]] const bool Registered = (TweenManager::Get(), true);
}  // namespace

TweenManager::TweenManager() {
    Frame::Get().AddHook(FramePhase::Tweens,
                         [this] { Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
}

// ---- pool -------------------------------------------------------------------------------------------------

void TweenManager::Grow() {
    const uint32_t base = static_cast<uint32_t>(_blocks.size() * BlockSize);
    _blocks.push_back(std::make_unique<Record[]>(BlockSize));
    const size_t capacity = _blocks.size() * BlockSize;
    _active.reserve(capacity);
    _free.reserve(capacity);
    for (uint32_t i = BlockSize; i-- > 0;) _free.push_back(base + i);  // lowest slot handed out first
}

Tween TweenManager::Create(Kind kind, float duration) {
    if (_free.empty()) Grow();
    const uint32_t i = _free.back();
    _free.pop_back();
    Record& r = Rec(i);
    const uint32_t gen = r.gen;
    // Buffers (curve keys, path points) keep their capacity for the next tween of the slot.
    r.state = State::Active;
    r.kind = kind;
    r.property = TransformProperty::Position;
    r.rotateMode = RotateMode::Shortest;
    r.loopType = LoopType::Restart;
    r.ease = Easing::Default;
    r.paused = r.realTime = r.captured = r.startFired = false;
    r.hasTarget = r.hasOwner = r.useCurve = r.relative = r.from = r.snapping = r.hasStart = false;
    r.pathLocal = r.pathClosed = false;
    r.autoKill = true;
    r.gen = gen;
    r.loops = 1;
    r.completedLoops = 0;
    r.duration = std::max(0.f, duration);
    r.position = r.delay = r.delayElapsed = 0.f;
    r.start = r.change = r.end = r.start0 = r.end0 = r.endValue = r.startValue = glm::vec4(0.f);
    r.q0 = r.qDelta = r.q0Origin = glm::quat(1.f, 0.f, 0.f, 0.f);
    r.easeParams = EaseParams{};
    r.transform = nullptr;
    r.host = nullptr;
    _active.push_back(i);
    return Tween(i, gen);
}

void TweenManager::KillRecord(Record& r) {
    if (r.state != State::Active && r.state != State::Completed) return;
    r.state = State::Killed;
    if (++r.gen == 0) r.gen = 1;  // every handle of this tween is now stale
    ++_dead;
    if (_depth == 0) Sweep();
}

void TweenManager::Sweep() {
    if (_dead == 0 || _depth > 0) return;
    std::erase_if(_active, [this](uint32_t i) {
        Record& r = Rec(i);
        if (r.state != State::Killed) return false;
        r.state = State::Free;
        r.get = nullptr;
        r.set = nullptr;
        r.onStart = r.onUpdate = r.onStepComplete = r.onComplete = nullptr;
        r.target = nullptr;
        r.owner = nullptr;
        r.transform = nullptr;
        r.host = nullptr;
        _free.push_back(i);
        return true;
    });
    _dead = 0;
}

TweenManager::Record* TweenManager::Find(const Tween& t) {
    if (t._gen == 0 || t._index >= _blocks.size() * BlockSize) return nullptr;
    Record& r = Rec(t._index);
    if (r.gen != t._gen || (r.state != State::Active && r.state != State::Completed)) return nullptr;
    if (!Alive(r)) {
        KillRecord(r);
        return nullptr;
    }
    return &r;
}

const TweenManager::Record* TweenManager::Find(const Tween& t) const {
    if (t._gen == 0 || t._index >= _blocks.size() * BlockSize) return nullptr;
    const Record& r = Rec(t._index);
    if (r.gen != t._gen || (r.state != State::Active && r.state != State::Completed)) return nullptr;
    return Alive(r) ? &r : nullptr;
}

bool TweenManager::Alive(const Record& r) {
    return (!r.hasTarget || r.target.Get()) && (!r.hasOwner || r.owner.Get());
}

const Tracked* TweenManager::AlternateTarget(const Tracked* target) {
    if (auto* o = dynamic_cast<const SceneObject*>(target)) return o->GetTransform();
    return nullptr;
}

bool TweenManager::Matches(const Record& r, const Tracked* target, const Tracked* alt) {
    if (!target || !Alive(r)) return false;
    const Tracked* t = r.hasTarget ? r.target.Get() : nullptr;
    const Tracked* o = r.hasOwner ? r.owner.Get() : nullptr;
    return t == target || o == target || (alt && (t == alt || o == alt));
}

// ---- creation ---------------------------------------------------------------------------------------------

Tween TweenManager::CreateAccessor(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set,
                                   const glm::vec4& end, float duration, Tracked* owner) {
    Depth d(*this);
    Tween h = Create(Kind::Accessor, duration);
    Record& r = Rec(h._index);
    r.get = std::move(get);
    r.set = std::move(set);
    r.endValue = end;
    if (owner) {
        r.owner = owner;
        r.hasOwner = true;
        r.host = HostOf(owner);
    }
    return h;
}

void TweenManager::BindTransform(Record& r, Transform* t) {
    // The transform is what the tween moves, what it dies with and what "all tweens of" finds.
    r.transform = t;
    r.target = static_cast<Tracked*>(t);
    r.hasTarget = true;
    r.host = t;
}

Tween TweenManager::CreateTransform(Transform* t, TransformProperty property, const glm::vec3& end,
                                    float duration, RotateMode mode) {
    if (!t) {
        Log::Warn("tween: no transform to tween");
        return {};
    }
    Depth d(*this);
    Tween h = Create(Kind::Transform, duration);
    Record& r = Rec(h._index);
    r.property = property;
    r.rotateMode = mode;
    r.endValue = glm::vec4(end, 0.f);
    BindTransform(r, t);
    return h;
}

Tween TweenManager::CreateShake(Transform* t, float duration, const glm::vec3& strength, int vibrato,
                                float randomness, bool snapping, bool fadeOut) {
    if (!t) {
        Log::Warn("tween: no transform to shake");
        return {};
    }
    Depth d(*this);
    Tween h = Create(Kind::Shake, duration);
    Record& r = Rec(h._index);
    BindTransform(r, t);
    r.ease = Ease::Linear;
    r.snapping = snapping;
    r.shake = ShakeState{};
    r.shake.strength = strength;
    r.shake.vibrato = std::max(1, vibrato);
    r.shake.randomness = std::clamp(randomness, 0.f, 180.f);
    r.shake.fadeOut = fadeOut;
    return h;
}

Tween TweenManager::CreatePath(Transform* t, std::span<const glm::vec3> waypoints, float duration,
                               PathType type, bool local, bool closed) {
    if (!t) {
        Log::Warn("tween: no transform to move along a path");
        return {};
    }
    Depth d(*this);
    Tween h = Create(Kind::Path, duration);
    Record& r = Rec(h._index);
    BindTransform(r, t);
    r.waypoints.assign(waypoints.begin(), waypoints.end());
    r.pathType = type;
    r.pathLocal = local;
    r.pathClosed = closed;
    return h;
}

// ---- update -----------------------------------------------------------------------------------------------

void TweenManager::Update(float gameDelta, float realDelta) {
    Depth d(*this);
    const size_t n = _active.size();  // tweens made by callbacks wait for the next frame
    for (size_t k = 0; k < n; ++k) {
        Record& r = Rec(_active[k]);
        if (r.state != State::Active || r.paused) continue;
        Step(r, r.realTime ? realDelta : gameDelta);
    }
}

void TweenManager::Step(Record& r, float dt) {
    if (!Alive(r)) {
        KillRecord(r);
        return;
    }
    if (r.delayElapsed < r.delay) {
        r.delayElapsed += dt;
        if (r.delayElapsed < r.delay) return;
        dt = r.delayElapsed - r.delay;
        r.delayElapsed = r.delay;
    }
    if (!r.startFired) {
        if (!r.captured && !Capture(r)) return;
        r.startFired = true;
        if (!Call(r, &Record::onStart, State::Active) || r.paused) return;
    }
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
        if (!Apply(r, 1.f)) return;
        if (last) {
            ++r.completedLoops;
            r.position = r.duration;
            Finish(r, true);
            return;
        }
        ++r.completedLoops;
        r.position = r.duration > 0.f ? r.position - r.duration : 0.f;
        NextCycle(r);
        if (!Call(r, &Record::onStepComplete, State::Active) || r.paused) return;
        if (r.duration <= 0.f) return;  // an endless zero-length loop turns once a frame
        if (cycles + 1 >= MaxCyclesPerUpdate) {
            r.position = std::fmod(r.position, r.duration);  // a huge frame: drop whole cycles
        }
    }
}

void TweenManager::Finish(Record& r, bool withCallbacks) {
    r.state = State::Completed;
    if (withCallbacks) {
        if (!Call(r, &Record::onUpdate, State::Completed)) return;
        if (!Call(r, &Record::onStepComplete, State::Completed)) return;
        if (!Call(r, &Record::onComplete, State::Completed)) return;
    }
    if (r.autoKill) KillRecord(r);
}

bool TweenManager::Call(Record& r, std::function<void()> Record::*slot, State expected) {
    if (r.*slot) {
        // Moved out while it runs, so the callback may replace itself or complete its own tween.
        std::function<void()> fn = std::move(r.*slot);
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
            bool threw = true;
            Engine::Guard(r.host, "tween getter", [&] {
                current = r.get();
                threw = false;
            });
            if (threw) {
                KillRecord(r);
                return false;
            }
            break;
        }
        case Kind::Transform: {
            Transform* t = r.transform;
            switch (r.property) {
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
                case TransformProperty::LocalRotation: {
                    const glm::quat qc =
                        r.property == TransformProperty::Rotation ? t->Rotation() : t->LocalRotation();
                    const glm::vec3 end(r.endValue);
                    switch (r.rotateMode) {
                        case RotateMode::Shortest: {
                            glm::quat a = qc;
                            glm::quat b = EulerToQuat(r.relative ? QuatToEuler(qc) + end : end);
                            if (r.from) std::swap(a, b);
                            r.q0 = a;
                            r.qDelta = glm::normalize(b * glm::inverse(a));
                            break;
                        }
                        case RotateMode::Beyond360: {
                            glm::vec3 a = QuatToEuler(qc);
                            glm::vec3 b = r.relative ? a + end : end;
                            if (r.from) std::swap(a, b);
                            r.start = glm::vec4(a, 0.f);
                            r.end = glm::vec4(b, 0.f);
                            r.change = r.end - r.start;
                            break;
                        }
                        case RotateMode::AddWorld:
                        case RotateMode::AddLocal:
                            r.q0 = qc;
                            break;
                    }
                    r.q0Origin = r.q0;
                    r.start0 = r.start;
                    r.end0 = r.end;
                    r.captured = true;
                    return true;
                }
            }
            break;
        }
        case Kind::Shake:
        case Kind::Path:
            current = glm::vec4(
                r.kind == Kind::Path && !r.pathLocal ? r.transform->Position() : r.transform->LocalPosition(),
                0.f);
            break;
    }
    if (r.hasStart) current = r.startValue;
    if (r.kind == Kind::Accessor || r.kind == Kind::Transform) {
        glm::vec4 a = current;
        glm::vec4 b = r.relative ? current + r.endValue : r.endValue;
        if (r.from) std::swap(a, b);
        r.start = a;
        r.end = b;
        r.change = b - a;
    } else {
        r.start = r.end = current;
        r.change = glm::vec4(0.f);
    }
    r.start0 = r.start;
    r.end0 = r.end;
    r.captured = true;
    if (r.kind == Kind::Shake) ShakeReset(r);
    if (r.kind == Kind::Path) BuildPath(r, glm::vec3(r.start));
    return true;
}

void TweenManager::BuildPath(Record& r, const glm::vec3& origin) {
    r.pathPoints.clear();
    r.pathPoints.push_back(origin);
    for (const glm::vec3& w : r.waypoints) r.pathPoints.push_back(r.relative ? origin + w : w);
    r.spline.Build(r.pathPoints, r.pathType, r.pathClosed);
}

glm::quat TweenManager::RotationAt(const Record& r, float e) const {
    const glm::vec3 end(r.endValue);
    switch (r.rotateMode) {
        case RotateMode::Shortest:
            return glm::slerp(glm::quat(1.f, 0.f, 0.f, 0.f), r.qDelta, e) * r.q0;
        case RotateMode::Beyond360:
            return EulerToQuat(glm::vec3(e == 1.f ? r.end : r.start + r.change * e));
        case RotateMode::AddWorld:
            return EulerToQuat(end * e) * r.q0;
        case RotateMode::AddLocal:
            return r.q0 * EulerToQuat(end * e);
    }
    return r.q0;
}

bool TweenManager::Apply(Record& r, float t) {
    const bool backward =
        r.loopType == LoopType::Yoyo && (r.completedLoops & 1) != 0 && r.kind != Kind::Shake;
    const float p = backward ? 1.f - t : t;
    const float e = r.useCurve ? r.curve.EvaluateNormalized(p) : Easing::Evaluate(r.ease, p, r.easeParams);
    switch (r.kind) {
        case Kind::Accessor: {
            glm::vec4 v = e == 1.f ? r.end : r.start + r.change * e;
            if (r.snapping) v = Round(v);
            bool threw = true;
            Engine::Guard(r.host, "tween setter", [&] {
                r.set(v);
                threw = false;
            });
            if (threw) {
                KillRecord(r);
                return false;
            }
            return true;
        }
        case Kind::Transform: {
            Transform* tf = r.transform;
            if (r.property == TransformProperty::Rotation || r.property == TransformProperty::LocalRotation) {
                const glm::quat q = RotationAt(r, e);
                if (r.property == TransformProperty::Rotation)
                    tf->SetRotation(q);
                else
                    tf->SetLocalRotation(q);
                return true;
            }
            glm::vec4 v = e == 1.f ? r.end : r.start + r.change * e;
            if (r.snapping) v = Round(v);
            if (r.property == TransformProperty::Position)
                tf->SetPosition(glm::vec3(v));
            else if (r.property == TransformProperty::LocalPosition)
                tf->SetLocalPosition(glm::vec3(v));
            else
                tf->SetLocalScale(glm::vec3(v));
            return true;
        }
        case Kind::Shake: {
            glm::vec3 offset = ShakeOffset(r, e);
            if (r.snapping) offset = glm::round(offset);
            r.transform->SetLocalPosition(glm::vec3(r.start) + offset);
            return true;
        }
        case Kind::Path: {
            glm::vec3 p3 = r.spline.PointAt(e);
            if (r.snapping) p3 = glm::round(p3);
            if (r.pathLocal)
                r.transform->SetLocalPosition(p3);
            else
                r.transform->SetPosition(p3);
            return true;
        }
    }
    return true;
}

void TweenManager::NextCycle(Record& r) {
    if (r.kind == Kind::Shake) {
        ShakeReset(r);
        return;
    }
    if (r.loopType != LoopType::Incremental) return;
    if (r.kind == Kind::Path) {
        const glm::vec3 shift = r.spline.PointAt(1.f) - r.pathPoints.front();
        for (glm::vec3& p : r.pathPoints) p += shift;
        r.spline.Build(r.pathPoints, r.pathType, r.pathClosed);
        return;
    }
    const bool rotation = r.kind == Kind::Transform && (r.property == TransformProperty::Rotation ||
                                                        r.property == TransformProperty::LocalRotation);
    if (!rotation) {
        r.start = r.end;
        r.end += r.change;
        return;
    }
    const glm::vec3 end(r.endValue);
    switch (r.rotateMode) {
        case RotateMode::Shortest:
            r.q0 = glm::normalize(r.qDelta * r.q0);
            break;
        case RotateMode::Beyond360:
            r.start = r.end;
            r.end += r.change;
            break;
        case RotateMode::AddWorld:
            r.q0 = glm::normalize(EulerToQuat(end) * r.q0);
            break;
        case RotateMode::AddLocal:
            r.q0 = glm::normalize(r.q0 * EulerToQuat(end));
            break;
    }
}

void TweenManager::ResetToOrigin(Record& r) {
    r.start = r.start0;
    r.end = r.end0;
    r.q0 = r.q0Origin;
    if (r.kind == Kind::Shake) ShakeReset(r);
    if (r.kind == Kind::Path) BuildPath(r, glm::vec3(r.start0));
}

// ---- shake ------------------------------------------------------------------------------------------------

void TweenManager::ShakeReset(Record& r) {
    ShakeState& s = r.shake;
    s.segments = std::max(2, static_cast<int>(std::lround(static_cast<float>(s.vibrato) * r.duration)));
    s.segment = -1;
    s.from = s.to = s.dir = glm::vec3(0.f);
}

// Next point of the shake: roughly opposite the last one, turned by up to `randomness` degrees, only along
// the axes that have a strength, and smaller toward the end when fading out.
void TweenManager::ShakeNextPoint(Record& r) {
    ShakeState& s = r.shake;
    ++s.segment;
    s.from = s.to;
    const int k = s.segment + 1;  // index of the point this segment ends at
    if (k >= s.segments) {
        s.to = glm::vec3(0.f);  // the last segment returns to the start
        return;
    }
    const glm::vec3 mask(s.strength.x != 0.f ? 1.f : 0.f, s.strength.y != 0.f ? 1.f : 0.f,
                         s.strength.z != 0.f ? 1.f : 0.f);
    if (mask == glm::vec3(0.f)) {
        s.to = glm::vec3(0.f);
        return;
    }
    auto randomUnit = [&] {
        for (int tries = 0; tries < 8; ++tries) {
            const glm::vec3 v =
                glm::vec3(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)) *
                mask;
            const float len = glm::length(v);
            if (len > 1e-3f) return v / len;
        }
        return mask.x != 0.f ? glm::vec3(1, 0, 0) : mask.y != 0.f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    };
    float size = 1.f;
    glm::vec3 dir;
    if (s.segment == 0) {
        dir = randomUnit();
    } else {
        const glm::vec3 back = -s.dir;
        const glm::vec3 u = randomUnit();
        const glm::vec3 side = u - glm::dot(u, back) * back;
        const float angle = glm::radians(Random::Range(0.f, s.randomness));
        const float sideLen = glm::length(side);
        if (sideLen > 1e-3f) {
            dir = glm::normalize(std::cos(angle) * back + std::sin(angle) * (side / sideLen));
        } else {
            dir = back;  // one axis only: the turn shortens the swing instead
            size = std::cos(angle);
        }
    }
    s.dir = dir;
    // Fading: the first swing has the full strength, the last one before the return 1 / (segments - 1) of it.
    if (s.fadeOut) size *= static_cast<float>(s.segments - k) / static_cast<float>(s.segments - 1);
    s.to = s.strength * dir * size;
}

glm::vec3 TweenManager::ShakeOffset(Record& r, float progress) {
    ShakeState& s = r.shake;
    if (progress >= 1.f) return glm::vec3(0.f);
    const float x = std::clamp(progress, 0.f, 1.f) * static_cast<float>(s.segments);
    const int k = std::min(static_cast<int>(x), s.segments - 1);
    while (s.segment < k) ShakeNextPoint(r);
    const float f = x - static_cast<float>(k);
    return s.from + (s.to - s.from) * f;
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

void TweenManager::RestartRecord(Record& r, bool includeDelay) {
    if (r.captured) {
        ResetToOrigin(r);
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
    const size_t n = _active.size();
    for (size_t k = 0; k < n; ++k) {
        Record& r = Rec(_active[k]);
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
        Record& r = Rec(_active[k]);
        if ((r.state != State::Active && r.state != State::Completed) || !Matches(r, target, alt)) continue;
        if (complete) CompleteRecord(r, true);
        KillRecord(r);
        ++count;
    }
    return count;
}

int TweenManager::SetPausedAll(const Tracked* target, bool paused) {
    const Tracked* alt = AlternateTarget(target);
    int count = 0;
    for (uint32_t i : _active) {
        Record& r = Rec(i);
        if (r.state == State::Active && Matches(r, target, alt)) {
            r.paused = paused;
            ++count;
        }
    }
    return count;
}

int TweenManager::PauseAll(const Tracked* target) { return SetPausedAll(target, true); }

int TweenManager::PlayAll(const Tracked* target) { return SetPausedAll(target, false); }

void TweenManager::KillAll() {
    Depth d(*this);
    for (uint32_t i : _active) KillRecord(Rec(i));
}

int TweenManager::Count() const {
    int n = 0;
    for (uint32_t i : _active) {
        const Record& r = Rec(i);
        if ((r.state == State::Active || r.state == State::Completed) && Alive(r)) ++n;
    }
    return n;
}

int TweenManager::CountOf(const Tracked* target) const {
    const Tracked* alt = AlternateTarget(target);
    int n = 0;
    for (uint32_t i : _active) {
        const Record& r = Rec(i);
        if ((r.state == State::Active || r.state == State::Completed) && Matches(r, target, alt)) ++n;
    }
    return n;
}

}  // namespace vx
