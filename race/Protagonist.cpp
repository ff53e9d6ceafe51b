/*
 * Runs one racer as a state machine on top of a rigid body. Taps, contacts, triggers and pole
 * events request a state through bodyState(), which starts the matching animation and effects and
 * then stores it with WriteState(). OnFrame() works from the stored state: it drives a runner
 * towards its target speed, holds a dead racer back, catches missed landings and hangs a vaulter
 * on the pole's tip. Jumps, knock-backs and springs set their speed through SetVelocity(), which
 * also forgets the pushes still queued. InitData() has to come before StartGame(), since it builds
 * the skin and animator.
 */
#include "race/Protagonist.h"

#include "audio/Voice.h"
#include "data/GameSetting.h"
#include "data/SkinsConfig.h"
#include "data/StaticUtils.h"
#include "data/UserData.h"
#include "platform/anim/Animator.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "race/GameStage.h"
#include "race/PlayerBaseSetting.h"
#include "race/Pole.h"
#include "track/AIDecision.h"
#include "track/CamerController.h"
#include "ui/GameUIView.h"
#include "ui/TutorialsView.h"
#include "ui/UIManager.h"

namespace {

constexpr const char* LeftHand =
    "Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1/Bip001 Neck/Bip001 L Clavicle/Bip001 L UpperArm/"
    "Bip001 L Forearm/Bip001 L Hand/Bip001 L Finger1";
constexpr const char* RightHand =
    "Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1/Bip001 Neck/Bip001 R Clavicle/Bip001 R UpperArm/"
    "Bip001 R Forearm/Bip001 R Hand/Bip001 R Finger0";
/// How far below the feet a racer in the air counts as standing on the ground.
constexpr float GroundedReach = 0.08f;
using TapHandler = void (Protagonist::*)(const vx::PointerEvent&, vx::PointerEventHub&);

}  // namespace

void Protagonist::OnCreate() {
    rig = GetComponent<vx::Rigidbody>();
    _effects.FindChildren();
}

void Protagonist::InitData(const ProtagonistData& d) {
    // Stored before anything else, because Reskin() below picks the skin by data.aiType.
    data = d;
    if (data.aiType == AIType::AI) {
        Object()->AddComponent<AIDecision>()->Init(this);
    } else if (UIManager* ui = UIManager::GetInst(); ui->TouchEvent) {
        // The cast selects the two-argument overload of OnPointerClick. PlayerSuccess() uses the
        // same cast to remove the same handler.
        ui->TouchEvent->onClick.Add(this, static_cast<TapHandler>(&Protagonist::OnPointerClick));
        _subscribed = true;
    }
    Reskin();
    GameStage* stage = GameStage::curInst.Get();
    _effects.Prepare(stage ? stage->GetTransform() : nullptr);
}

void Protagonist::Reskin() {
    // The references and trails of the old skin are dropped before the new one is loaded, so
    // nothing here still points at the outgoing object if loading throws.
    if (skinTrans) vx::Engine::Get().Destroy(skinTrans->Object());
    skinTrans = nullptr;
    animator = nullptr;
    _effects.ForgetTrails();
    // Rivals share the skin "201"; the player's key comes from the saved choice.
    const std::string key = data.aiType == AIType::AI ? std::string("201") : UserData::UsedSkinKey();
    const SkinsConfig& row = SkinsConfig::Get(key);
    const vx::SceneObject& t = vx::AssetStore::Get().LoadTemplate(row.modePath);
    vx::SceneObject* skin = vx::Engine::Get().Instantiate(t, GetTransform());
    skin->GetTransform()->SetLocalPosition(glm::vec3(0.f));
    skin->GetTransform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
    skinTrans = skin->GetTransform();
    animator = skin->GetComponent<vx::Animator>();
    if (!animator) throw vx::ContentError(row.modePath + ": the skin has no animator");
    _runSpeedId = animator->ParameterId("runSpeed");
    vx::Transform* root = animator->GetTransform();
    stickBindPoint = root->Find("Bip001");
    vx::Transform* left = root->Find(LeftHand);
    vx::Transform* right = root->Find(RightHand);
    if (!stickBindPoint || !left || !right)
        throw vx::ContentError(row.modePath + ": the skin lacks the hand bones");
    _effects.AttachTrails(left, right);
    _ghost.Prepare(skinTrans.Get());
}

void Protagonist::StartGame() {
    // The x at the start is the racer's own lane, which Revive() falls back on when the place of
    // death offers no ground to return to.
    _laneX = GetTransform()->Position().x;
    _hasLane = true;
    bodyState(BodyState::Run);
}

// Position in the stage's spawn list, or -1 without a stage or when the racer is not in that list.
int Protagonist::RacerIndex() const {
    GameStage* s = GameStage::curInst.Get();
    if (!s) return -1;
    for (size_t i = 0; i < s->pList.size(); ++i)
        if (s->pList[i].Get() == this) return static_cast<int>(i);
    return -1;
}

// The trace comes before the assignment because "from" still reads the old state.
void Protagonist::WriteState(BodyState s) {
    if (vx::Trace::Enabled())
        vx::Trace::Emit(
            "state",
            {{"racer", RacerIndex()}, {"from", BodyStateName(_bodyState)}, {"to", BodyStateName(s)}});
    _bodyState = s;
}

glm::vec3 Protagonist::Velocity() const {
    return rig ? rig->Velocity() : glm::vec3(0.f);
}

void Protagonist::SetVelocity(const glm::vec3& v) {
    if (rig) rig->SetVelocity(v);
    // OnFrame() counts queued pushes against the target speed. A count kept after a velocity reset
    // would make it believe the racer is about to be faster than it is.
    _queuedPush = 0.f;  // the queued push goes with it
}

void Protagonist::OnPhysicsStep() {
    _queuedPush = 0.f;  // this step takes the pushes queued so far
}

void Protagonist::PlaySound(const char* key) const {
    if (IsPlayer()) Voice::PlaySoundEffect(key);
}

void Protagonist::Vibrate() const {
    if (IsPlayer()) Voice::PlayVibration(1);
}

bool Protagonist::AnimIs(const char* state) const {
    return animator && animator->GetCurrentStateName(0) == state;
}

void Protagonist::PlayAnim(const char* state) {
    if (animator) animator->Play(state);
}

vx::SceneObject* Protagonist::WindSpeedObj() {
    return ProtagonistEffects::WindSpeedObj();
}

vx::Transform* Protagonist::poleJumpEffect() {
    return _effects.PoleJumpEffect();
}

// The pole object lives on after Discard(). Clearing the reference is what lets the racer jump
// with its normal animation and take a new pole.
void Protagonist::ThrowPoleAway() {
    if (Pole* p = curPole.Get()) p->Discard();
    curPole = nullptr;
}

// Starts the animation at time 0 even when it is already playing, and the update by 0 seconds
// applies that pose without moving time on.
void Protagonist::RestartDoubleJump() {
    if (!animator) return;
    animator->Play("doublejump", 0, 0.f);
    animator->Update(0.f);
}

// The new state is stored last, so the switch can still compare with the old one. Cases may throw
// the pole away, so the order of their lines matters too.
void Protagonist::bodyState(BodyState s) {
    const BodyState o = _bodyState;
    _effects.EnterState(s);
    switch (s) {
        case BodyState::Ready:
            PlayAnim("idle");
            break;
        case BodyState::Run:
            // A winner still in the air when the dance began lands into it, not back into the run.
            if (_dancing && animator)
                animator->CrossFade("dance", 0.2f);
            else if (o != BodyState::Run)
                PlayAnim("run");
            break;
        case BodyState::Jump:
            // EndPoleJump() enters this state with the pole still in hand, and then the vault's
            // pose goes on instead of the jump.
            if (!curPole) PlayAnim("jump");
            break;
        case BodyState::DoubleJump:
            if (curPole) ThrowPoleAway();
            // The puff marks a second jump out of a first one; other ways into this state get
            // none.
            if (o == BodyState::Jump) _effects.GroundPuff();
            if (AnimIs("doublejump"))
                RestartDoubleJump();
            else
                PlayAnim("doublejump");
            break;
        case BodyState::Revive:
            PlayAnim("dead");
            break;
        case BodyState::PoleRun:
            PlayAnim(_dancing ? "dance" : "trebboRun");
            break;
        case BodyState::PoleJump:
            _effects.ShowVaultEffect();
            PlayAnim("poleJump");
            break;
        case BodyState::SlideDown:
            PlayAnim("slidedown");
            break;
    }
    WriteState(s);
}

void Protagonist::OnFrame() {
    const PlayerBaseSetting& tune = PlayerBaseSetting::inst();
    // Ready and Revive are left out: a dead racer below the limit would otherwise die again on
    // each frame and queue one revival after another.
    if (_bodyState != BodyState::Ready && _bodyState != BodyState::Revive &&
        GetTransform()->Position().y < FallOutHeight) {
        // Below every fall zone: nothing would ever stop the fall, and the race would never end.
        Death("Death_Fall");
        return;
    }
    if (rig) {
        const glm::vec3 v = rig->Velocity();
        if ((_bodyState == BodyState::Run || _bodyState == BodyState::PoleRun) && !passEndPoint) {
            // With the default numbers and _decelerateRatio at 1, a runner aims for 3, with one
            // ring for 3 + 5 = 8, and with a ring and a pole for 8 * 0.7 = 5.6.
            const float target = (tune.normalMoveSpeed.z + speedUp) * _decelerateRatio * trebboRatio;
            // One push adds this much speed in the physics step that takes it. A push that would carry the
            // racer past its target is capped at the target, counting pushes queued by frames that had no
            // physics step yet; the contact solver's residue a hair under the target is closed the same way.
            const float push =
                tune.normalMoveForce.z / rig->Mass() * static_cast<float>(vx::Time::FixedDelta);
            // Example with mass 1, a step of 0.02 s and the default force: a push is worth 0.6. At
            // speed 1 and target 3 the gap of 2 is pushed; at 2.5 the gap of 0.5 is closed by
            // setting the speed. A racer above its target, such as after a boost ends, has a
            // negative gap and drops to the target at once.
            if (target - v.z - _queuedPush > push) {
                rig->AddForce(tune.normalMoveForce);
                _queuedPush += push;
            } else if (_queuedPush == 0.f) {
                // Waits until no push is queued, since a waiting push would come on top of the
                // speed set here. Sideways speed is cleared as well.
                rig->SetVelocity({0.f, v.y, target});
            }
        } else if (_bodyState == BodyState::Revive) {
            // The body may still fall to the ground, but it no longer slides along the track.
            rig->SetVelocity({0.f, v.y, 0.f});
        } else if (_bodyState == BodyState::Jump || _bodyState == BodyState::DoubleJump) {
            // A racer put into the air while its feet stay on the ground (a bar failed at a run, a landing
            // the ground contact never began for) would glide on in the fall pose: it lands.
            if (v.y <= 0.1f && Grounded()) Land();
        }
    }
    if (vx::Transform* tip =
            _bodyState == BodyState::PoleJump && curPole ? curPole->PlayerBindPoint() : nullptr) {
        // The pole's vault animation moves its tip; the racer hangs on it.
        const glm::vec3 bind = tip->Position();
        const glm::vec3 p = GetTransform()->Position();
        // Sideways position is kept, the rest follows the tip: a tip at y 3, z 20 puts the racer
        // at y 2.1, z 20.22.
        GetTransform()->SetPosition({p.x, bind.y - 0.9f, bind.z + 0.22f});
    }
    noClickDetlaTime -= vx::Time::DeltaTime();
    _effects.Step();
    if (animator && _runSpeedId >= 0) animator->SetFloat(_runSpeedId, Velocity().z);
}

void Protagonist::OnPointerClick(const vx::PointerEvent&, vx::PointerEventHub&) {
    OnPointerClick();
}

// What a tap does depends on the state. From the ground it jumps, in a first jump it jumps again,
// and with a pole it starts the vault. DoubleJump and PoleJump fall to the default, so there is no
// third jump. For a while after a knock-back taps are ignored.
void Protagonist::OnPointerClick() {
    if (_bodyState == BodyState::Revive || noClickDetlaTime > 0) return;
    const PlayerBaseSetting& tune = PlayerBaseSetting::inst();
    switch (_bodyState) {
        case BodyState::Run:
        case BodyState::SlideDown:
            Jump();
            break;
        case BodyState::Jump: {
            const glm::vec3 d = tune.doubleJumpSpeed;
            // The velocity is replaced, not added to, so a racer falling at 8 still rises at the
            // full 10.
            SetVelocity({d.x, d.y, d.z * _decelerateRatio});
            bodyState(BodyState::DoubleJump);
            PlaySound("SFX:jump");
            Vibrate();
            break;
        }
        case BodyState::PoleRun:
            StartPoleJump();
            break;
        default:
            break;
    }
}

void Protagonist::Jump() {
    // While the jump animation is still current a new jump is refused, whatever the state says.
    if (AnimIs("jump")) return;
    const glm::vec3 j = PlayerBaseSetting::inst().jumpSpeed;
    SetVelocity({j.x, j.y, j.z * _decelerateRatio});
    bodyState(BodyState::Jump);
    PlaySound("SFX:jump");
    Vibrate();
}

void Protagonist::OnCollisionBegin(const vx::Collision& c) {
    const std::string& t = c.tag;
    // A dead racer reacts to the ground with a puff and to nothing else, so it cannot die twice or
    // be knocked about before its revival.
    if (_bodyState == BodyState::Revive) {
        if (t == "Plane") _effects.GroundPuff();
        return;
    }
    const PlayerBaseSetting& tune = PlayerBaseSetting::inst();
    if (t == "Plane") {
        if (_bodyState == BodyState::Ready) return;
        const vx::ContactPoint& cp = c.GetContact(0);
        const glm::vec3 n = cp.normal;
        // A normal pointing down means the racer touched the surface from below, which is neither
        // a landing nor a knock.
        if (n.y < 0) return;
        // The exact comparison picks out a wall squarely facing the racer. A slanted surface does
        // not match and is treated as ground to land on.
        if (n == glm::vec3(0, 0, -1)) {
            BeatBack(cp.point);
            return;
        }
        switch (_bodyState) {
            case BodyState::Run:
            case BodyState::PoleRun:
                return;
            case BodyState::Jump:
                // With a jump speed of 10, contacts are ignored while the racer still rises faster
                // than 8. Otherwise touching the ground during take-off would end the jump at
                // once.
                if (Velocity().y > 0.8f * tune.jumpSpeed.y) return;
                break;
            case BodyState::DoubleJump:
            case BodyState::PoleJump:
            case BodyState::SlideDown:
                break;
            default:
                return;
        }
        Land();
    } else if (t.starts_with("Death")) {
        Death(t);
    } else if (t == "BeatBack") {
        const vx::ContactPoint& cp = c.GetContact(0);
        // Coming down exactly on top bounces the racer into a jump; a touch from any other side
        // knocks it back.
        if (cp.normal == glm::vec3(0, 1, 0))
            Jump();
        else
            BeatBack(cp.point);
    } else if (t == "SlideDown") {
        bodyState(BodyState::SlideDown);
    }
}

void Protagonist::Land() {
    if (curPole) ThrowPoleAway();
    bodyState(BodyState::Run);
    _effects.GroundPuff();
    PlaySound("SFX:jump");
    Vibrate();
}

// The ray starts 0.3 above the feet and is 0.38 long, so it ends 0.08 below them. Starting higher
// keeps feet that have sunk slightly into the ground from missing it. Surfaces not tagged "Plane"
// do not count.
bool Protagonist::Grounded() const {
    const glm::vec3 feet = GetTransform()->Position();
    const auto hit =
        vx::PhysicsWorld::Get().Raycast(feet + glm::vec3(0, 0.3f, 0), {0, -1, 0}, 0.3f + GroundedReach);
    return hit && hit->object && hit->object->CompareTag("Plane");
}

void Protagonist::Death(const std::string& tag) {
    // Comes before the state change because it hands the current state to the effects, and it
    // clears the whole boost at once.
    StopSpeedUp(true);
    bodyState(BodyState::Revive);
    SetVelocity(glm::vec3(0.f));
    const glm::vec3 at = GetTransform()->Position() + glm::vec3(0, 1, 0);
    const size_t us = tag.find('_');
    if (us == std::string::npos) {
        _effects.DeathBurst(at);
        PlaySound("SFX:death");
    } else {
        // Takes the word between the first and second underscore: "Death_Electric_2" has them at 5
        // and 14, so 14 - 5 - 1 = 8 letters give "Electric". With a single underscore the length
        // overshoots and substr stops at the end. Other words, such as "Fall", bring neither burst
        // nor sound.
        const std::string second = tag.substr(us + 1, tag.find('_', us + 1) - us - 1);
        if (second == "Electric") {
            _effects.ElectricShock(at);
            PlaySound("SFX:eDeath");
        }
    }
    _ghost.Begin(skinTrans.Get());
    // The ghost fade ends 1.3 s after the death, so it is complete before this callback at 2 s
    // puts the opaque skin back.
    StaticUtils::DelayToDo(
        this, 2.f,
        [this] {
            SetVelocity(glm::vec3(0.f));
            // Leaving Revive makes contacts count again, and Jump is the state in which the drop
            // from Revive() ends in a normal landing.
            bodyState(BodyState::Jump);
            _ghost.End();
            Revive();
        },
        true);
}

void Protagonist::Revive() {
    const float back = PlayerBaseSetting::inst().ReviveDistance;
    const glm::vec3 p = GetTransform()->Position();
    const auto ground = [&](float x) {
        // Looks straight down from height 50 at the revival distance: with the default of -10, a
        // death at z 42 is probed at z 32.
        return vx::PhysicsWorld::Get().Raycast({x, 50.f, p.z + back}, {0, -1, 0});
    };
    const auto deadly = [](const std::optional<vx::RaycastHit>& h) {
        // No ground at all counts as deadly, just like ground whose tag begins with "Death".
        return !h || (h->object && h->object->Tag().starts_with("Death"));
    };
    float x = p.x;
    auto hit = ground(x);
    // Knocked sideways off the track, the racer would come back over the pit it fell into and die there
    // again and again: it comes back on its own lane instead.
    if (deadly(hit) && _hasLane && x != _laneX) {
        // The own lane is taken only if it offers solid ground; otherwise the first result stands.
        if (auto lane = ground(_laneX); !deadly(lane)) {
            hit = lane;
            x = _laneX;
        }
    }
    // The racer appears 3 units above the ground found, so ground at 0.5 puts it at 3.5. Without a
    // hit it stays where it died.
    if (hit) GetTransform()->SetPosition({x, hit->point.y + 3.f, p.z + back});
}

// Turns the forward speed to the knock-back value and keeps the other two axes. The state stays as
// it is, so a racer that was running is pushed up to its target again by OnFrame().
void Protagonist::BeatBack(const glm::vec3& collisionPoint) {
    _effects.Hit(collisionPoint);
    const glm::vec3 v = Velocity();
    SetVelocity({v.x, v.y, PlayerBaseSetting::inst().beatBack});
    noClickDetlaTime = backBackNoClickTime;
    PlaySound("SFX:hit");
    Vibrate();
}

void Protagonist::OnCollisionEnd(const vx::Collision& c) {
    if (_bodyState == BodyState::Revive) return;
    if (c.tag != "SlideDown" && c.tag != "Plane") return;
    if (_bodyState != BodyState::Run && _bodyState != BodyState::SlideDown) return;
    const glm::vec3 from = GetTransform()->Position() + glm::vec3(0, 0.5f, 0);
    // The ray reaches 1.5 below the feet. A seam or a shallower step leaves the racer running; a
    // deeper drop makes it airborne with its speed unchanged, and a tap there counts as the second
    // jump.
    if (!vx::PhysicsWorld::Get().Raycast(from, {0, -1, 0}, 2.f)) bodyState(BodyState::Jump);
}

void Protagonist::OnTriggerEnter(vx::Collider& other) {
    if (_bodyState == BodyState::Revive) return;
    vx::SceneObject* o = other.Object();
    const PlayerBaseSetting& tune = PlayerBaseSetting::inst();
    if (o->CompareTag("SpeedUp")) {
        // With a ring worth 5, the first gives 5 and a second is cut from 10 to 7.5. Each ring
        // starts its own timer, so the boost then goes from 7.5 to 2.5 and, as 2.5 - 5 is below 0,
        // to 0.
        speedUp = std::clamp(speedUp + tune.speedUpValue, tune.speedUpValue, 1.5f * tune.speedUpValue);
        const glm::vec3 v = Velocity();
        // Adds the ring's speed at once, so the boost is felt without waiting for the pushes of
        // OnFrame().
        SetVelocity({v.x, v.y, v.z + tune.speedUpValue});
        if (IsPlayer()) {
            ProtagonistEffects::ShowWind(GetTransform()->Position().z);
            if (CamerController* cam = CamerController::inst.Get()) cam->StartSpeedUp(1);
            Voice::PlaySoundEffect("SFX:speedUp");
        }
        _effects.BoostOn();
        StaticUtils::DelayToDo(this, tune.speedUpTime, [this] { StopSpeedUp(false); });
    } else if (o->CompareTag("Coin")) {
        // Rivals run through coins and leave them for the player.
        if (!IsPlayer()) return;
        vx::Engine::Get().Destroy(o);
        if (vx::Trace::Enabled()) vx::Trace::Emit("coin", {{"racer", RacerIndex()}});
        // The coin flies from where it was to the title bar's counter, which counts up to it.
        CoinPicked.Raise(o->GetTransform()->Position());
        UserData::Inst().EarnInRace(1);
        Voice::PlaySoundEffect("SFX:coin");
    } else if (o->CompareTag("Success")) {
        PlayerSuccess();
    }
}

void Protagonist::StopSpeedUp(bool isDeath) {
    const float value = PlayerBaseSetting::inst().speedUpValue;
    if (isDeath || speedUp - value < 0)
        speedUp = 0;
    else
        speedUp -= value;
    // While another ring's boost remains, the wind, the camera view and the trails stay on.
    if (speedUp > 0) return;
    if (IsPlayer()) {
        ProtagonistEffects::HideWind();
        if (CamerController* cam = CamerController::inst.Get()) cam->EndSpeedUp(1);
    }
    _effects.BoostOff(_bodyState);
}

void Protagonist::PlayerSuccess() {
    // Stops the speed control in OnFrame(), so the drag set below can slow the racer down.
    passEndPoint = true;
    GameStage* stage = GameStage::curInst.Get();
    // The racer leaves the ranking before its rank is read for the trace and the dance.
    if (stage) stage->PlayerPassEndPoint(this);
    if (vx::Trace::Enabled()) vx::Trace::Emit("finish", {{"racer", RacerIndex()}, {"rank", data.rank}});
    if (!IsPlayer()) {
        if (AIDecision* ai = GetComponent<AIDecision>()) vx::Engine::Get().Destroy(ai);
        if (rig) rig->SetDrag(3);
    } else {
        if (UIManager* ui = UIManager::GetInst(true); ui && ui->TouchEvent && _subscribed) {
            // Later taps no longer reach the racer. Clearing the flag tells OnDestroyed() that
            // nothing is left to remove.
            ui->TouchEvent->onClick.Remove(this, static_cast<TapHandler>(&Protagonist::OnPointerClick));
            _subscribed = false;
        }
        if (stage) stage->GameSuccess();
        if (rig) rig->SetDrag(2);
    }
    if (data.rank == 1) {
        StaticUtils::DelayToDo(this, 1.5f, [this] {
            // The flag outlasts this call: a winner that is still in the air then dances on
            // landing, through the Run case of bodyState().
            _dancing = true;
            if (animator) animator->CrossFade("dance", 0.2f);
            _effects.StopRunDust();
        });
    }
}

void Protagonist::Spring(const glm::vec3& speed) {
    if (_bodyState == BodyState::Revive) return;
    // Writes the state directly, since bodyState() would play the plain jump. Being in Jump, the
    // racer can still use its second jump after the spring.
    WriteState(BodyState::Jump);
    _effects.StopRunDust();
    RestartDoubleJump();
    SetVelocity(speed);
    PlaySound("SFX:springJump");
}

namespace {

// The tutorial overlay's part in the first vault: at the first pickup it freezes the game and asks for the
// tap; the release completes the tutorial.
void TutorialPolePicked(TutorialsView& view, Protagonist& player) {
    view.StartTutorials(player);
}
void TutorialPoleReleased(TutorialsView* view) {
    TutorialsView::EndTutorials(view);
}

GameUIView* OpenHud() {
    return UIManager::GetInst()->GetOpenWindow<GameUIView>(false);
}

TutorialsView* TutorialOverlay() {
    return UIManager::GetInst()->FindWindow<TutorialsView>(false);
}

}  // namespace

void Protagonist::EnterPoleVault() {
    if (curPole) ThrowPoleAway();  // a second pickup: one pole at a time
    bodyState(BodyState::PoleRun);
    const std::string key = IsPlayer() ? UserData::UsedPoleKey() : std::string("101");
    const SkinsConfig& row = SkinsConfig::Get(key);
    if (vx::Trace::Enabled()) vx::Trace::Emit("pole", {{"racer", RacerIndex()}, {"key", key}});
    const vx::SceneObject& model = vx::AssetStore::Get().LoadTemplate(row.modePath);
    GameStage* stage = GameStage::curInst.Get();
    vx::SceneObject* copy = vx::Engine::Get().Instantiate(model, stage ? stage->GetTransform() : nullptr);
    // Placed at the bone before Init(), or at the racer itself when there is no bone.
    copy->GetTransform()->SetPosition(stickBindPoint ? stickBindPoint->Position()
                                                     : GetTransform()->Position());
    Pole* pole = copy->AddComponent<Pole>();
    curPole = pole;
    pole->Init(this);
    // Slows the run while the pole is carried: a target of 3 becomes 2.1. EndPoleJump() and
    // DiscardPole() set the factor back to 1.
    trebboRatio = PlayerBaseSetting::inst().TrebboRatioConst;
    if (!UserData::Tutorials() && IsPlayer())
        if (TutorialsView* view = TutorialOverlay()) TutorialPolePicked(*view, *this);
}

void Protagonist::StartPoleJump() {
    Pole* pole = curPole.Get();
    if (!pole || !pole->PlayerBindPoint()) return;  // a lost pole cannot be planted
    bodyState(BodyState::PoleJump);
    // Physics lets go of the body so that gravity and contacts do not fight the position OnFrame()
    // copies from the pole's tip.
    if (rig) rig->SetKinematic(true);
    const glm::vec3 tip = pole->PlayerBindPoint()->Position();
    GetTransform()->SetPosition({GetTransform()->Position().x, tip.y - 1.f, tip.z});
    pole->Jump();
    PlaySound("SFX:poleJump");
}

// The body goes back to physics before it gets its launch speed, as a kinematic body is not moved
// by forces and gravity. The pole stays in hand until the next landing, double jump or failed bar.
void Protagonist::EndPoleJump() {
    if (rig) rig->SetKinematic(false);
    SetVelocity(PlayerBaseSetting::inst().poleJumpSpeed);
    bodyState(BodyState::Jump);
    trebboRatio = 1.f;
    if (!UserData::Tutorials() && IsPlayer()) TutorialPoleReleased(TutorialOverlay());
    PlaySound("SFX:stick");
}

void Protagonist::PassVault() {
    if (!IsPlayer()) return;
    if (GameUIView* hud = OpenHud()) hud->ShowAddMoney();
    UserData::Inst().EarnInRace(GameSetting::inst().PassVaultAddMoney);
    Voice::PlaySoundEffect("SFX:poleEnd");
}

// The outcome depends on how far the racer got. Still carrying the pole at a run, it simply runs
// on; in the middle of the vault it is released with half the launch speed, (0, 9, 5) by default;
// in any other state it goes into Jump with its speed unchanged, and OnFrame() lands it if its
// feet are on the ground.
void Protagonist::DiscardPole() {
    trebboRatio = 1.f;
    // Thrown before the state changes, because the Jump case plays its animation only for a racer
    // without a pole.
    if (curPole) ThrowPoleAway();
    if (_bodyState == BodyState::PoleRun) {
        bodyState(BodyState::Run);
    } else {
        if (_bodyState == BodyState::PoleJump) {
            if (rig) rig->SetKinematic(false);
            SetVelocity(PlayerBaseSetting::inst().poleJumpSpeed * 0.5f);
        }
        bodyState(BodyState::Jump);
    }
    if (!IsPlayer()) return;
    Voice::PlaySoundEffect("SFX:stick");
    if (GameUIView* hud = OpenHud()) hud->FailVault();
}

void Protagonist::OnDestroyed() {
    // False for rivals and for a player who has finished, so there is no handler to take off.
    if (!_subscribed) return;
    if (UIManager* ui = UIManager::GetInst(true); ui && ui->TouchEvent)
        ui->TouchEvent->onClick.RemoveAll(this);
}

VX_REGISTER_COMPONENT(Protagonist, "Protagonist");
