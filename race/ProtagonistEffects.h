#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Ref.h"
#include "race/BodyState.h"
#include "race/EffectPool.h"

namespace vx {
class SceneObject;
class Transform;
}  // namespace vx
class Protagonist;

/// The visual feedback of one racer, owned by it: running dust, boost flames, hand trails, the vault
/// effect, the speed-up wind and the one-shot effects (ground puffs, hits, deaths). It switches the effect
/// objects the racer names (`runEffect`, `boostEffect`, `jumpLEfect`, `jumpREfect`) and plays no sound.
class ProtagonistEffects {
public:
    /// Effects of `racer`, which owns this object and outlives it.
    explicit ProtagonistEffects(Protagonist& racer) : _racer(racer) {}

    /// Creation: takes the racer's direct children "vfx_move_trailing" (dust) and "vfx_mc_boost" (flames).
    void FindChildren();
    /// Stage set-up: loads the one-shot effects and makes this racer's pools of them under `stage` (may be
    /// null: the scene root), its vault effect and the run's wind, so that the race makes no objects. An
    /// effect template that cannot be loaded is logged and that effect stays away.
    void Prepare(vx::Transform* stage);
    /// Frame step: dead bodies whose time is up go back to their pool.
    void Step() { _bodies.StepLifetimes(); }
    /// The pools of ground puffs, hits, death bursts, electric shocks and dead bodies (tests).
    const EffectPool& Puffs() const { return _puffs; }
    const EffectPool& Hits() const { return _hits; }
    const EffectPool& Bursts() const { return _bursts; }
    const EffectPool& Shocks() const { return _shocks; }
    const EffectPool& Bodies() const { return _bodies; }
    /// Forgets the hand trails of a skin that is going away.
    void ForgetTrails();
    /// Hangs one inactive copy of the jump trail under each hand bone of a new skin.
    void AttachTrails(vx::Transform* leftHand, vx::Transform* rightHand);
    /// State entry, first step: dust, trails and vault effect for the new state `s` (racers with dust only).
    void EnterState(BodyState s);
    /// Shows the vault effect (made if needed).
    void ShowVaultEffect();
    /// The vault effect, made on first use under the racer at local (0, 1.5, 0).
    vx::Transform* PoleJumpEffect();
    /// The speed-up wind, one for the whole run, made on first use at the scene root.
    static vx::SceneObject* WindSpeedObj();

    /// The puff where the racer touches the ground, at its world position.
    void GroundPuff();
    /// The flash of a knock-back at a world point.
    void Hit(const glm::vec3& at);
    /// A plain death at `at`: the burst and the dead body, whose pieces fly off and go 10 s later.
    void DeathBurst(const glm::vec3& at);
    /// An electric death at `at`: the shock, no dead body.
    void ElectricShock(const glm::vec3& at);

    /// A speed-up ring: boost flames on, dust off.
    void BoostOn();
    /// The last boost ended: flames off, dust back on when the racer is on the ground in `state`.
    void BoostOff(BodyState state);
    /// The player's speed-up: shows the wind once, 200 ahead of the racer at world z `racerZ`.
    static void ShowWind(float racerZ);
    /// Hides the wind when it exists.
    static void HideWind();
    /// Dust off (springboard launch, the winner's dance).
    void StopRunDust();

private:
    Protagonist& _racer;
    EffectPool _puffs, _hits, _bursts, _shocks, _bodies;
    vx::Ref<vx::Transform> _poleJumpEffect;
    static inline vx::Ref<vx::SceneObject> _windSpeedObj;
};
