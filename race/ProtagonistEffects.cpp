/*
 * Shows and hides a racer's visual feedback: one-shot bursts played from pools, and lasting
 * effects switched on and off as the racer changes state. FindChildren and AttachTrails store the
 * dust, flames and hand trails in the racer's own fields, and the other methods read them from
 * there. Prepare fills the pools and has to run before the one-shot effects can show. Dust and
 * flames exclude each other, a rule shared by EnterState, BoostOn and BoostOff.
 */
#include "race/ProtagonistEffects.h"

#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TrailRenderer.h"
#include "race/GameStage.h"
#include "race/Protagonist.h"

namespace {

/// Copies per racer: enough for the effects one racer can have on show at once (a puff lasts 0.7 s, a
/// death burst 1 s, a shock 1.2 s, a dead body 10 s with a death at most every 2 s).
constexpr int PuffCopies = 3, HitCopies = 2, BurstCopies = 2, ShockCopies = 1, BodyCopies = 3;
/// Seconds a dead body lies on the track.
constexpr float BodyLifetime = 10.f;

// A template that cannot be loaded leaves the pool unfilled instead of stopping the set-up.
void FillPool(EffectPool& pool, const char* path, vx::Transform* stage, int copies, bool grow = false) {
    if (const vx::SceneObject* t = vx::AssetStore::Get().TryLoadTemplate(path))
        pool.Fill(*t, stage, copies, grow);
}

bool IsGroundState(BodyState s) {
    return s == BodyState::Run || s == BodyState::PoleRun || s == BodyState::SlideDown;
}

void SetActive(const vx::Ref<vx::Transform>& t, bool on) {
    if (t) t->Object()->SetActive(on);
}
// A missing effect counts as off, so a racer without boost flames still gets its dust on the
// ground.
bool IsActive(const vx::Ref<vx::Transform>& t) {
    return t && t->Object()->ActiveSelf();
}

}  // namespace

// Has to run before the first EnterState, which does nothing while the dust reference is empty. A
// child that is not found leaves its field as it was.
void ProtagonistEffects::FindChildren() {
    vx::SceneObject* o = _racer.Object();
    if (vx::SceneObject* r = o->Child("vfx_move_trailing")) _racer.runEffect = r->GetTransform();
    if (vx::SceneObject* b = o->Child("vfx_mc_boost")) _racer.boostEffect = b->GetTransform();
}

void ProtagonistEffects::Prepare(vx::Transform* stage) {
    FillPool(_puffs, "Particles/NewEffect/Vfx/vfx_toground", stage, PuffCopies);
    FillPool(_hits, "Particles/NewEffect/Vfx/vfx_tohit", stage, HitCopies);
    FillPool(_bursts, "Particles/NewEffect/Vfx/vfx_death", stage, BurstCopies);
    FillPool(_shocks, "Particles/NewEffect/Vfx/vfx_electricshock", stage, ShockCopies);
    // The pieces of a dead body push racers about: a new body for every death, as many as are lying about.
    FillPool(_bodies, "Prefabs/Death_body", stage, BodyCopies, true);
    // Both calls create their object if needed, so the instantiation happens during set-up and not
    // at the first vault or boost.
    PoleJumpEffect()->Object()->SetActive(false);
    WindSpeedObj()->SetActive(false);
}

// Drops the references only and destroys nothing; until AttachTrails fills them again, EnterState
// skips the trails.
void ProtagonistEffects::ForgetTrails() {
    _racer.jumpLEfect = nullptr;
    _racer.jumpREfect = nullptr;
}

void ProtagonistEffects::AttachTrails(vx::Transform* leftHand, vx::Transform* rightHand) {
    const vx::SceneObject& trail =
        vx::AssetStore::Get().LoadTemplate("Particles/NewEffect/Vfx/vfx_jump_trailing");
    // Pairs each hand bone with the racer field that receives its trail, so one loop body serves
    // both sides.
    for (auto [bone, slot] :
         {std::pair{leftHand, &_racer.jumpLEfect}, std::pair{rightHand, &_racer.jumpREfect}}) {
        vx::SceneObject* o = vx::Engine::Get().Instantiate(trail, bone);
        o->GetTransform()->SetLocalPosition(glm::vec3(0.f));
        o->SetActive(false);
        *slot = o->GetComponentInChildren<vx::TrailRenderer>(true);
    }
}

void ProtagonistEffects::EnterState(BodyState s) {
    // Effects follow the state only on racers that have running dust.
    if (!_racer.runEffect) return;
    const vx::Ref<vx::TrailRenderer>& left = _racer.jumpLEfect;
    const vx::Ref<vx::TrailRenderer>& right = _racer.jumpREfect;
    if (IsGroundState(s)) {
        SetActive(_racer.runEffect, !IsActive(_racer.boostEffect));
        // The left trail answers for both, as the two are switched on together.
        if (left && left->Object()->ActiveSelf()) {
            for (vx::TrailRenderer* t : {left.Get(), right.Get()}) {
                if (!t) continue;
                t->Object()->SetActive(false);
                // Empties the trail so the next jump does not start with points left from this
                // one.
                t->Clear();
            }
        }
        // This call may itself create the effect, in which case the check below hides it at once.
        vx::Transform* pj = PoleJumpEffect();
        if (pj->Object()->ActiveSelf()) pj->Object()->SetActive(false);
        return;
    }
    SetActive(_racer.runEffect, false);
    // Other airborne or idle states, such as Ready, leave the trails as they are.
    if (s == BodyState::Jump || s == BodyState::PoleJump)
        for (vx::TrailRenderer* t : {left.Get(), right.Get()})
            if (t) t->Object()->SetActive(true);
}

// Stays on until EnterState next sees a ground state.
void ProtagonistEffects::ShowVaultEffect() {
    PoleJumpEffect()->Object()->SetActive(true);
}

vx::Transform* ProtagonistEffects::PoleJumpEffect() {
    if (!_poleJumpEffect) {
        const vx::SceneObject& t =
            vx::AssetStore::Get().LoadTemplate("Particles/NewEffect/Vfx/vfx_perfectjump");
        vx::SceneObject* o = vx::Engine::Get().Instantiate(t, _racer.GetTransform());
        o->GetTransform()->SetLocalPosition({0, 1.5f, 0});
        _poleJumpEffect = o->GetTransform();
    }
    return _poleJumpEffect.Get();
}

vx::SceneObject* ProtagonistEffects::WindSpeedObj() {
    if (!_windSpeedObj) {
        const vx::SceneObject& t = vx::AssetStore::Get().LoadTemplate("Particles/wind/wind_speedup");
        vx::SceneObject* o = vx::Engine::Get().Instantiate(t);
        vx::Engine::Get().KeepAlive(o);
        _windSpeedObj = o;
    }
    return _windSpeedObj.Get();
}

void ProtagonistEffects::GroundPuff() {
    _puffs.Play(_racer.GetTransform()->Position());
}

void ProtagonistEffects::Hit(const glm::vec3& at) {
    _hits.Play(at);
}

void ProtagonistEffects::DeathBurst(const glm::vec3& at) {
    _bursts.Play(at);
    // Without a body played there is nothing to push, so the impulses below are skipped.
    if (!_bodies.Play(at, BodyLifetime)) return;
    for (vx::Rigidbody* b : _bodies.LastBodies())
        b->AddImpulse({static_cast<float>(vx::Random::Range(-2, 2)), 1.f, vx::Random::Range(-1.f, 1.f)});
}

void ProtagonistEffects::ElectricShock(const glm::vec3& at) {
    _shocks.Play(at);
}

void ProtagonistEffects::BoostOn() {
    SetActive(_racer.boostEffect, true);
    SetActive(_racer.runEffect, false);
}

// Needs the state because dust belongs to the ground: a boost ending in Jump leaves it off, and
// the EnterState on landing brings it back.
void ProtagonistEffects::BoostOff(BodyState state) {
    SetActive(_racer.boostEffect, false);
    if (IsGroundState(state)) SetActive(_racer.runEffect, true);
}

// The wind is not parented to the racer, so it keeps its place until the next call: a racer at z
// 50 puts it at z 250, always at x 0.
void ProtagonistEffects::ShowWind(float racerZ) {
    vx::SceneObject* wind = WindSpeedObj();
    wind->SetActive(true);
    wind->GetTransform()->SetPosition({0, 15, racerZ + 200});
}

// Tests the field rather than calling WindSpeedObj, which would create the effect just to hide it.
void ProtagonistEffects::HideWind() {
    if (_windSpeedObj) _windSpeedObj->SetActive(false);
}

void ProtagonistEffects::StopRunDust() {
    SetActive(_racer.runEffect, false);
}
