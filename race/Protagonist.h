#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Input.h"
#include "platform/ui/PointerEventHub.h"
#include "race/BodyState.h"
#include "race/GhostFade.h"
#include "race/ProtagonistData.h"
#include "race/ProtagonistEffects.h"

namespace vx {
class Rigidbody;
class Animator;
class TrailRenderer;
}  // namespace vx
class Pole;

/// The racer, the player's and the rivals' alike: state machine with its animations, skin, per-frame
/// speed control, the tap, and the reactions to track contacts. Its visual feedback lives in its
/// ProtagonistEffects, the look of a dead racer in its GhostFade.
class Protagonist : public vx::Component {
public:
    /// Seconds for which taps are ignored after a knock-back.
    static constexpr float backBackNoClickTime = 0.3f;
    /// Seconds of tap lock left.
    float noClickDetlaTime = 0.f;
    /// Set when the racer crossed the finish; stops the speed control.
    bool passEndPoint = false;
    /// The racer's own rigid body.
    vx::Ref<vx::Rigidbody> rig;
    /// Speed bonus from speed-up rings.
    float speedUp = 0.f;
    /// Boost flames (direct child "vfx_mc_boost").
    vx::Ref<vx::Transform> boostEffect;
    /// Animation controller of the current skin.
    vx::Ref<vx::Animator> animator;
    /// The pole carried, or none.
    vx::Ref<Pole> curPole;
    /// The current skin object.
    vx::Ref<vx::Transform> skinTrans;
    /// Running dust (direct child "vfx_move_trailing").
    vx::Ref<vx::Transform> runEffect;
    /// Right-hand jump trail of the current skin.
    vx::Ref<vx::TrailRenderer> jumpREfect;
    /// Left-hand jump trail of the current skin.
    vx::Ref<vx::TrailRenderer> jumpLEfect;
    /// Factor on the running speed while a pole is carried.
    float trebboRatio = 1.f;
    /// Raised when the player's racer picks up a coin, with where the coin was, before the coin is counted;
    /// the title bar flies a coin from there to its counter.
    static inline vx::Event<glm::vec3> CoinPicked;

    /// Set-up by the stage right after spawning.
    void InitData(const ProtagonistData& data);
    /// Dresses the racer in its skin (rivals "201", the player the equipped skin).
    void Reskin();
    /// Puts the racer into Run (race start) and takes its place across the track as its lane.
    void StartGame();
    /// Height under which a racer has fallen out of the world and dies as in a fall zone.
    static constexpr float FallOutHeight = -60.f;
    BodyState bodyState() const { return _bodyState; }
    /// Runs the state entry for `s`, then stores it.
    void bodyState(BodyState s);
    float DecelerateRatio() const { return _decelerateRatio; }
    void DecelerateRatio(float r) { _decelerateRatio = r; }
    ProtagonistData& Data() { return data; }
    const ProtagonistData& Data() const { return data; }
    bool IsPlayer() const { return data.aiType == AIType::Player; }
    /// Index of this racer in the current stage's list (the trace's racer number), -1 when none.
    int RacerIndex() const;
    /// The skin's bone "Bip001", where a picked-up pole is placed.
    vx::Transform* StickBindPoint() const { return stickBindPoint.Get(); }
    /// The rigid body's velocity (zero without one).
    glm::vec3 Velocity() const;

    /// The tap; the arguments are ignored (rivals and the tutorial pass none).
    void OnPointerClick(const vx::PointerEvent& e, vx::PointerEventHub& hub);
    void OnPointerClick();
    /// The ground jump.
    void Jump();
    /// Knock-back at a world point.
    void BeatBack(const glm::vec3& collisionPoint);
    /// Ends one ring's boost, or all boost at once when `isDeath`.
    void StopSpeedUp(bool isDeath);
    /// The racer's finish.
    void PlayerSuccess();
    /// Springboard launch with a world velocity.
    void Spring(const glm::vec3& speed);

    /// Takes a pole at a vault bar's pickup: PoleRun, running at TrebboRatioConst of the speed.
    void EnterPoleVault();
    /// Plants the pole (the tap in PoleRun): PoleJump, kinematic, riding the pole's tip.
    void StartPoleJump();
    /// The pole lets the racer go (its animation event): Jump with poleJumpSpeed, the pole carried on.
    void EndPoleJump();
    /// A vault bar's pass verdict: the player earns GameSetting::PassVaultAddMoney.
    void PassVault();
    /// A vault bar's fail verdict: the pole goes; PoleRun back to Run, any other state to Jump (half the
    /// vault velocity when caught on the pole).
    void DiscardPole();

    /// The speed-up wind effect, one for the whole run.
    static vx::SceneObject* WindSpeedObj();
    /// The vault effect, made on first use under the racer.
    vx::Transform* poleJumpEffect();

    void OnCreate() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnDestroyed() override;
    void OnCollisionBegin(const vx::Collision& c) override;
    void OnCollisionEnd(const vx::Collision& c) override;
    void OnTriggerEnter(vx::Collider& other) override;

    /// The racer's effects and their pools (tests).
    const ProtagonistEffects& Effects() const { return _effects; }

protected:
    /// Writes the state field, tracing the change (the setter's last step; springboards use it alone).
    void WriteState(BodyState s);
    void Death(const std::string& tag);
    void Revive();
    /// Back on the ground from the air: the pole goes, the racer runs.
    void Land();
    /// True when the feet stand on walkable ground ("Plane").
    bool Grounded() const;
    /// Throws a carried pole away and forgets it (landing, double jump, fail verdict).
    void ThrowPoleAway();
    void SetVelocity(const glm::vec3& v);
    void PlaySound(const char* key) const;
    void Vibrate() const;
    void RestartDoubleJump();
    bool AnimIs(const char* state) const;
    void PlayAnim(const char* state);

    BodyState _bodyState = BodyState::Ready;
    float _decelerateRatio = 1.f;
    /// Sideways position of the racer's lane, taken at the race start.
    float _laneX = 0.f;
    bool _hasLane = false;
    /// Speed the pushes queued since the last physics step will add.
    float _queuedPush = 0.f;
    ProtagonistData data;
    vx::Ref<vx::Transform> stickBindPoint;
    ProtagonistEffects _effects{*this};
    GhostFade _ghost;
    bool _dancing = false;  // the winner's dance began: a later landing keeps dancing instead of running
    bool _subscribed = false;
    int _runSpeedId = -1;
};
