/*
 * Implements the tween handle as a thin front for records owned by TweenManager. Each call looks
 * the record up again by handle, so a handle holds no pointer that could go stale, and a failed
 * lookup ends in a no-op or a zero or false result. Setters only write record fields; Restart,
 * Complete and Kill pass the record on to the manager while holding a TweenManager::Depth. The
 * readers at the end turn template values into loop types and rotate modes.
 */
#include "platform/tween/Tween.h"

#include <array>

#include "platform/tween/EnumField.h"
#include "platform/tween/TweenManager.h"

namespace vx {

// Every setter and control goes through the manager's record for this handle, if it still lives.
#define VX_TWEEN_RECORD(r)                     \
    TweenManager& mgr = TweenManager::Get();   \
    TweenManager::Record* r = mgr.Find(*this); \
    if (!r) return *this

Tween& Tween::SetEase(Ease ease, const EaseParams& params) {
    VX_TWEEN_RECORD(r);
    r->ease = ease;
    r->easeParams = params;
    // The last SetEase call wins: a named easing switches off a curve set earlier, though the
    // curve stays in the record.
    r->useCurve = false;
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    VX_TWEEN_RECORD(r);
    r->curve = curve;
    // An empty curve has no keys to follow, so passing one turns curve easing off.
    r->useCurve = !curve.Empty();
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    VX_TWEEN_RECORD(r);
    r->delay = std::max(0.f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    VX_TWEEN_RECORD(r);
    // Any negative count is stored as -1, so -3 means endless; 0 becomes 1 and 4 stays 4.
    r->loops = count < 0 ? -1 : std::max(1, count);
    r->loopType = type;
    return *this;
}

Tween& Tween::SetRealTime(bool on) {
    VX_TWEEN_RECORD(r);
    r->realTime = on;
    return *this;
}

Tween& Tween::SetRelative(bool on) {
    VX_TWEEN_RECORD(r);
    r->relative = on;
    return *this;
}

Tween& Tween::SetFrom(bool on) {
    VX_TWEEN_RECORD(r);
    r->from = on;
    return *this;
}

Tween& Tween::SetStart(const glm::vec4& value) {
    VX_TWEEN_RECORD(r);
    r->startValue = value;
    // The flag is needed because zero is a valid start value and cannot stand for "not set".
    r->hasStart = true;
    return *this;
}

Tween& Tween::SetSnapping(bool on) {
    VX_TWEEN_RECORD(r);
    r->snapping = on;
    return *this;
}

Tween& Tween::SetAutoKill(bool on) {
    VX_TWEEN_RECORD(r);
    r->autoKill = on;
    return *this;
}

Tween& Tween::LinkTo(Tracked* owner) {
    VX_TWEEN_RECORD(r);
    // A null owner is ignored and does not undo an earlier link.
    if (!owner) return *this;
    r->owner = owner;
    r->hasOwner = true;
    // An existing host is kept. Otherwise the owner takes that role if it is a Component; for
    // another kind of Tracked object the cast gives null and host stays as it was.
    if (!r->host) {
        if (auto* c = dynamic_cast<Component*>(owner)) r->host = c;
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
    VX_TWEEN_RECORD(r);
    // Each event has one slot, so a second call replaces the first function instead of adding to
    // it.
    r->onStart = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    VX_TWEEN_RECORD(r);
    r->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> fn) {
    VX_TWEEN_RECORD(r);
    r->onStepComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    VX_TWEEN_RECORD(r);
    r->onComplete = std::move(fn);
    return *this;
}

#undef VX_TWEEN_RECORD

void Tween::Play() {
    TweenManager& m = TweenManager::Get();
    // Only an active tween reacts. A completed one that was kept needs Restart, since clearing its
    // pause flag would not run it again.
    if (auto* r = m.Find(*this); r && r->state == TweenRecord::State::Active) r->paused = false;
}

void Tween::Pause() {
    TweenManager& m = TweenManager::Get();
    if (auto* r = m.Find(*this); r && r->state == TweenRecord::State::Active) r->paused = true;
}

void Tween::TogglePause() {
    TweenManager& m = TweenManager::Get();
    if (auto* r = m.Find(*this); r && r->state == TweenRecord::State::Active) r->paused = !r->paused;
}

void Tween::Restart(bool includeDelay) {
    TweenManager& m = TweenManager::Get();
    // Declared before the lookup, d lives until the function returns and so spans the manager's
    // work on the record.
    TweenManager::Depth d(m);
    if (auto* r = m.Find(*this)) m.RestartRecord(*r, includeDelay);
}

void Tween::Complete(bool withCallbacks) {
    TweenManager& m = TweenManager::Get();
    TweenManager::Depth d(m);
    if (auto* r = m.Find(*this)) m.CompleteRecord(*r, withCallbacks);
}

void Tween::Kill(bool complete) {
    TweenManager& m = TweenManager::Get();
    TweenManager::Depth d(m);
    auto* r = m.Find(*this);
    if (!r) return;
    // Completing comes first because it needs the live record; its callbacks are requested here,
    // so Kill(true) reports completion like Complete() does.
    if (complete) m.CompleteRecord(*r, true);
    m.KillRecord(*r);
}

const TweenRecord* Tween::Read() const {
    // Going through a const manager selects the const Find, so queries get a record they cannot
    // change.
    return static_cast<const TweenManager&>(TweenManager::Get()).Find(*this);
}

bool Tween::IsActive() const {
    // A completed tween kept for Restart still counts as active here, while IsPlaying and IsPaused
    // are both false for it.
    return TweenManager::Get().Find(*this) != nullptr;
}

bool Tween::IsPlaying() const {
    const TweenRecord* r = Read();
    return r && r->state == TweenRecord::State::Active && !r->paused;
}

bool Tween::IsPaused() const {
    const TweenRecord* r = Read();
    return r && r->state == TweenRecord::State::Active && r->paused;
}

bool Tween::IsStarted() const {
    const TweenRecord* r = Read();
    return r && r->startFired;
}

bool Tween::IsComplete() const {
    const TweenRecord* r = Read();
    // This is true only while the record exists: once auto-kill has removed a finished tween, the
    // result is false, just as for one killed midway.
    return r && r->state == TweenRecord::State::Completed;
}

int Tween::CompletedLoops() const {
    const TweenRecord* r = Read();
    return r ? r->completedLoops : 0;
}

int Tween::Loops() const {
    const TweenRecord* r = Read();
    // Endless tweens give -1. SetLoops never stores 0, which is the answer for a dead handle.
    return r ? r->loops : 0;
}

float Tween::Duration() const {
    const TweenRecord* r = Read();
    return r ? r->duration : 0.f;
}

float Tween::Elapsed() const {
    const TweenRecord* r = Read();
    return r ? r->position : 0.f;
}

bool Tween::AutoKill() const {
    const TweenRecord* r = Read();
    return r && r->autoKill;
}

void ReadLoopType(LoopType& v, const FieldValue& j, FieldReadContext& ctx) {
    // The order must match LoopType, because the index of the matching name becomes the value;
    // "Incremental" at index 2 is LoopType::Incremental.
    static constexpr std::array<std::string_view, 3> Names = {"Restart", "Yoyo", "Incremental"};
    ReadEnumField(v, j, ctx, Names);
}

void ReadRotateMode(RotateMode& v, const FieldValue& j, FieldReadContext& ctx) {
    // Reordering RotateMode without this list would make templates select the wrong mode by name.
    static constexpr std::array<std::string_view, 4> Names = {"Shortest", "Beyond360", "AddWorld",
                                                              "AddLocal"};
    ReadEnumField(v, j, ctx, Names);
}

}  // namespace vx
