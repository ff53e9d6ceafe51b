#include <numeric>

#include "platform/anim/Animator.h"
#include "platform/core/RunState.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "race/LUtils.h"
#include "tests/race/RaceFixture.h"
#include "track/AIDecision.h"

namespace {

/// A racer on a flat track (one slot, or four after the tutorial), race started.
class RacerTest : public vxtest::RaceTest {
protected:
    GameStage* stage = nullptr;
    /// A race in which rival 1 runs ahead into first place and crosses the finish.
    void FinishRivalFirst() {
        Start(true);
        Run(0.2);
        P(1).GetTransform()->SetPosition({0, 0, 50});
        Step();
        ASSERT_EQ(P(1).Data().rank, 1);
        Enter(P(1), "Success");
    }
    static bool Dancing(const Protagonist& p) {
        return p.animator->GetCurrentStateName() == "dance" || p.animator->GetNextStateInfo().name == "dance";
    }
    void Start(bool rivals = false, const std::string& extra = "") {
        if (rivals) UserData::Tutorials(true);
        WriteStage("1001", 4, extra);
        stage = MakeStage();
        Run(0.5);  // settle on the ground
        stage->StartGame();
    }
    Protagonist& P(int i = 0) { return Racer(stage, i); }
    /// A contact as the physics would deliver it, with the first point's normal `n`.
    void Touch(Protagonist& p, const char* tag, glm::vec3 n, glm::vec3 point = glm::vec3(0)) {
        vx::SceneObject* o = vx::Engine::Get().CreateObject(std::string("Touch_") + tag);
        o->SetTag(tag);
        _points[0] = {point, n, 0.f};
        vx::Collision c;
        c.object = o;
        c.tag = tag;
        c.contacts = std::span<const vx::ContactPoint>(_points, 1);
        p.OnCollisionBegin(c);
    }
    /// A trigger volume tagged `tag` entered by the racer.
    vx::SceneObject* Enter(Protagonist& p, const char* tag) {
        vx::SceneObject* o = vx::Engine::Get().CreateObject(std::string("Trigger_") + tag);
        o->SetTag(tag);
        auto* box = o->AddComponent<vx::BoxCollider>();
        box->SetTrigger(true);
        o->GetTransform()->SetPosition({50, 50, 0});  // far from everything
        p.OnTriggerEnter(*box);
        return o;
    }
    /// Copies named `name` under the stage that are shown (pooled effects wait there inactive).
    int Shown(const char* name) const {
        int n = 0;
        for (const auto& ch : stage->Object()->Children())
            n += ch->Name() == name && ch->ActiveSelf() ? 1 : 0;
        return n;
    }
    vx::ContactPoint _points[1];
};

TEST_F(RacerTest, RunningRacersSettleAtTheirTargetSpeed) {
    Start(true);
    auto* ai = P(1).GetComponent<AIDecision>();
    ASSERT_NE(ai, nullptr);
    vx::Engine::Get().Destroy(ai);  // no jumps: hold the ratio by hand
    Run(1.0);
    std::vector<float> player, rival;
    for (int f = 0; f < 60; ++f) {
        P(1).DecelerateRatio(0.5f);
        Step();
        player.push_back(P(0).Velocity().z);
        rival.push_back(P(1).Velocity().z);
    }
    // The median is judged: of 60 sorted samples, index 30 is the upper middle one, so a few
    // frames off the target pass. The next test excuses no frame.
    std::sort(player.begin(), player.end());
    std::sort(rival.begin(), rival.end());
    EXPECT_NEAR(player[30], 3.f, 0.05f);
    EXPECT_NEAR(rival[30], 1.5f, 0.05f);
    EXPECT_NEAR(P(0).Velocity().x, 0.f, 1e-4f);
}

TEST_F(RacerTest, RunningSpeedHoldsAtTheTargetEveryFrame) {
    Start();
    for (const float ratio : {1.f, 0.5f}) {
        P().DecelerateRatio(ratio);
        Run(1.0);
        // The extremes start beyond any real speed, so the first frame replaces both. Checking
        // them bounds all 300 frames: at ratio 0.5 each must lie within 1.49 to 1.51.
        float lo = 1e9f, hi = -1e9f;
        for (int f = 0; f < 300; ++f) {
            Step();
            lo = std::min(lo, P().Velocity().z);
            hi = std::max(hi, P().Velocity().z);
        }
        EXPECT_NEAR(lo, 3.f * ratio, 0.01f) << ratio;
        EXPECT_NEAR(hi, 3.f * ratio, 0.01f) << ratio;
    }
}

/// Counts the physics steps.
class StepCounter : public vx::Component {
public:
    int steps = 0;
    void OnPhysicsStep() override { ++steps; }
};

// The push that brings a running racer up to speed stops at the target: the physics never moves it faster
// than the target, from a standstill or from a hair under the target, on frames with and without a physics
// step. A push past the target would show as ground covered beyond the target's pace.
TEST_F(RacerTest, TheRunningPushNeverTakesTheSpeedPastTheTarget) {
    Start();
    Run(0.5);
    auto* counter = vx::Engine::Get().CreateObject("Steps")->AddComponent<StepCounter>();
    struct Case {
        float ratio, boost, from;
    };
    for (const Case& c : {Case{1.f, 0.f, 0.f}, Case{0.5f, 0.f, 0.f}, Case{1.f, 5.f, 0.f},
                          Case{1.f, 0.f, 2.997f}, Case{1.f, 0.f, 2.9995f}, Case{0.7f, 0.f, 1.f}}) {
        const float target = (3.f + c.boost) * c.ratio;
        for (int phase = 0; phase < 5; ++phase) {  // the first push on each frame of the 60/50 cadence
            P().GetTransform()->SetPosition({-2.4f, 0.f, 0.f});
            P().DecelerateRatio(c.ratio);
            P().speedUp = c.boost;
            Step(phase);
            P().rig->SetVelocity({0.f, 0.f, c.from});
            const float z0 = P().GetTransform()->Position().z;
            const int steps0 = counter->steps;
            Step(60);
            const float covered = P().GetTransform()->Position().z - z0;
            const float pace = target * static_cast<float>(vx::Time::FixedDelta) *
                               static_cast<float>(counter->steps - steps0);
            EXPECT_LE(covered, pace + 1e-4f)
                << "ratio " << c.ratio << " boost " << c.boost << " from " << c.from << " phase " << phase;
            EXPECT_NEAR(P().Velocity().z, target, 1e-4f) << c.ratio << " " << c.boost << " " << c.from;
        }
    }
}

// A racer that fails a bar while running without a pole is put into the air, but its feet never left the
// ground: it runs on at its speed, and its next tap is a jump, not a double jump.
TEST_F(RacerTest, ABarFailedAtARunWithoutAPoleLandsTheRacerAgain) {
    Start();
    Run(1.0);
    ASSERT_EQ(P().bodyState(), BodyState::Run);
    ASSERT_EQ(P().curPole.Get(), nullptr);
    P().DiscardPole();
    EXPECT_EQ(P().bodyState(), BodyState::Jump);  // the verdict's own step
    Run(0.2);
    EXPECT_EQ(P().bodyState(), BodyState::Run);
    Run(0.5);
    EXPECT_NEAR(P().Velocity().z, 3.f, 1e-3f);
    P().OnPointerClick();
    EXPECT_EQ(P().bodyState(), BodyState::Jump);
    EXPECT_EQ(P().Velocity(), glm::vec3(0, 10, 10));
    // A real jump is not cut short by the ground it leaves: it flies and lands as usual.
    Run(0.3);
    EXPECT_EQ(P().bodyState(), BodyState::Jump);
    EXPECT_GT(P().GetTransform()->Position().y, 1.f);
    Run(3.0);
    EXPECT_EQ(P().bodyState(), BodyState::Run);
}

TEST_F(RacerTest, EveryTakeOffLeavesWithTheJumpSpeed) {
    Start();
    Run(0.5);
    // Taps while the racer speeds up again (its push queued in the frames before) and while it runs at
    // speed, one to five frames apart, so the taps fall on frames with and without a physics step.
    for (const float ratio : {1.f, 0.5f})
        for (int frames = 1; frames <= 5; ++frames)
            for (const bool stopped : {true, false}) {
                while (P().bodyState() != BodyState::Run) Step();
                // Twenty take-offs (2 ratios, 5 delays, 2 starts) share one stage, so the racer
                // goes back to z = 0 before each; the finish is at z = 300.
                P().GetTransform()->SetPosition({-2.4f, 0.f, 0.f});  // far from the finish
                Run(0.3);
                P().DecelerateRatio(ratio);
                // From a standstill the racer is pushed up to speed again, so the tap can arrive
                // with part of that push still pending. It must not add to the take-off speed: at
                // ratio 0.5 that stays 10 * 0.5 = 5.
                if (stopped) P().rig->SetVelocity(glm::vec3(0.f));
                Step(frames);
                P().OnPointerClick();
                ASSERT_EQ(P().bodyState(), BodyState::Jump);
                Step(2);  // at least one physics step
                EXPECT_NEAR(P().Velocity().z, 10.f * ratio, 1e-4f)
                    << "ratio " << ratio << ", " << frames << " frames, stopped " << stopped;
            }
}

TEST_F(RacerTest, AJumpLeavesWithTheJumpSpeedWhateverTheBoost) {
    Start();
    Run(0.5);
    P().speedUp = 5;
    P().OnPointerClick();
    EXPECT_EQ(P().bodyState(), BodyState::Jump);
    // An exact comparison works here because no frame has run since the tap, so gravity has not
    // yet changed y.
    EXPECT_EQ(P().Velocity(), glm::vec3(0, 10, 10));
    // In the air a tap double-jumps; a third tap does nothing.
    P().OnPointerClick();
    EXPECT_EQ(P().bodyState(), BodyState::DoubleJump);
    P().OnPointerClick();
    EXPECT_EQ(P().bodyState(), BodyState::DoubleJump);
    // It lands on the track and runs again.
    Run(3.0);
    EXPECT_EQ(P().bodyState(), BodyState::Run);
}

TEST_F(RacerTest, RisingFasterThanTheLandingThresholdIgnoresGround) {
    Start();
    // The cases close in on the limit: at 9 upwards the ground is ignored, at 8 the racer already
    // lands. A jump leaves at 10, so ground contacts just after take-off cannot end it.
    struct Case {
        float vy;
        BodyState after;
    };
    for (const Case& c :
         {Case{9.f, BodyState::Jump}, Case{8.f, BodyState::Run}, Case{-2.f, BodyState::Run}}) {
        P().bodyState(BodyState::Jump);
        P().rig->SetVelocity({0, c.vy, 10});
        Touch(P(), "Plane", {0, 1, 0});
        EXPECT_EQ(P().bodyState(), c.after) << c.vy;
    }
    // Touching ground from below does nothing.
    P().bodyState(BodyState::DoubleJump);
    Touch(P(), "Plane", {0, -1, 0});
    EXPECT_EQ(P().bodyState(), BodyState::DoubleJump);
}

TEST_F(RacerTest, KnockBackFromTheExactBackFaceAndTheTapLock) {
    // A bumper wall across the track, 6 units ahead: the racer runs into its front face.
    Start(false, R"({"name":"Bumper","tag":"BeatBack","position":[0,0,6],
        "components":[{"type":"BoxCollider","size":[8,1.2,1.6],"center":[0,0.6,0]}]})");
    // The wall's front face is at 6 - 0.8 = 5.2. At 3 units per second, 240 frames cover 12 units,
    // so contact comes well before the loop gives up. It stops on the first frame with a negative
    // z speed, which fixes the age of the tap lock.
    float vz = 0;
    for (int f = 0; f < 240 && vz >= 0; ++f) {
        Step();
        vz = P().Velocity().z;
    }
    ASSERT_LT(vz, 0) << "never knocked back";
    // Set in the physics step, then this frame's step already took its time off.
    EXPECT_NEAR(P().noClickDetlaTime, Protagonist::backBackNoClickTime - 1.f / 60, 1e-4f);
    EXPECT_EQ(P().bodyState(), BodyState::Run);
    // 12 frames here and 7 below (0.12 * 60 = 7.2, rounded). With the frame already taken off, the
    // lock has run 13/60 = 0.217 s and still holds, then 20/60 = 0.333 s and is over. A
    // backBackNoClickTime outside that range needs other run lengths.
    Run(0.2);
    P().OnPointerClick();
    EXPECT_EQ(P().bodyState(), BodyState::Run);  // still locked
    Run(0.12);
    P().OnPointerClick();
    EXPECT_EQ(P().bodyState(), BodyState::Jump);
}

TEST_F(RacerTest, ExactTopFaceOfABumperJumpsAndOtherFacesKnockBack) {
    Start();
    // The old speed must be replaced, not added to: y ends at 10 and not 7, z at 10 and not 12.
    P().rig->SetVelocity({0, -3, 2});
    P().bodyState(BodyState::DoubleJump);
    Touch(P(), "BeatBack", {0, 1, 0});
    EXPECT_EQ(P().bodyState(), BodyState::Jump);
    EXPECT_EQ(P().Velocity(), glm::vec3(0, 10, 10));
    // A tilted normal is not the top face: knock-back, state kept.
    P().rig->SetVelocity({0.5f, 1, 3});
    // Normalized, y is still about 0.99995, so the top face needs an exact normal. Knock-back
    // overwrites z alone; x and y carry on.
    Touch(P(), "BeatBack", glm::normalize(glm::vec3(0, 1, -0.01f)));
    EXPECT_EQ(P().Velocity(), glm::vec3(0.5f, 1, -10));
    EXPECT_EQ(P().bodyState(), BodyState::Jump);
}

TEST_F(RacerTest, DeathByTagAndRevivalBehindThePlaceOfDeath) {
    struct Case {
        const char* tag;
        bool body, shock;
    };
    for (const Case& c : {Case{"Death", true, false}, Case{"Death_Electric", false, true},
                          Case{"Death_Other", false, false}}) {
        Start();
        Run(0.3);
        P().GetTransform()->SetPosition({-2.4f, 0.2f, 100});
        Touch(P(), c.tag, {0, 0, -1});
        EXPECT_EQ(P().bodyState(), BodyState::Revive) << c.tag;
        EXPECT_EQ(Shown("Body"), c.body ? 1 : 0) << c.tag;
        EXPECT_EQ(Shown("vfx_death"), c.body ? 1 : 0) << c.tag;
        EXPECT_EQ(Shown("vfx_electricshock"), c.shock ? 1 : 0) << c.tag;
        // Dead racers ignore taps; the revival comes 2 s of real time later, even with the game frozen.
        P().OnPointerClick();
        EXPECT_EQ(P().bodyState(), BodyState::Revive);
        vx::Time::SetTimeScale(0.f);
        P().GetTransform()->SetPosition({-2.4f, 0.f, 100});
        Step(119);
        EXPECT_EQ(P().bodyState(), BodyState::Revive) << c.tag;
        Step(2);
        EXPECT_EQ(P().bodyState(), BodyState::Jump) << c.tag;
        const glm::vec3 p = P().GetTransform()->Position();
        EXPECT_FLOAT_EQ(p.x, -2.4f);
        EXPECT_NEAR(p.y, 3.f, 1e-4f);
        EXPECT_FLOAT_EQ(p.z, 90.f);
        vx::Time::SetTimeScale(1.f);
        GameStage::DestroyStage();
        Step();
    }
}

TEST_F(RacerTest, ARacerKnockedOffTheTrackComesBackOnItsLane) {
    // Beside the 8-wide ground: over a wide fall zone, and over nothing at all (a fall with no end).
    struct Case {
        const char* extra;
        bool touchZone;
    };
    const std::string zone = R"({"name":"FallZone","tag":"Death_Fall","position":[0,-11,190],
        "components":[{"type":"BoxCollider","size":[200,2,420]}]})";
    for (const Case& c : {Case{zone.c_str(), true}, Case{"", false}}) {
        Start(false, c.extra);
        Run(0.3);
        P().GetTransform()->SetPosition({-9.8f, -9.f, 100});
        if (c.touchZone) {
            Touch(P(), "Death_Fall", {0, 1, 0});
        } else {
            P().GetTransform()->SetPosition({-9.8f, Protagonist::FallOutHeight + 1.f, 100});
            Run(0.5);
        }
        ASSERT_EQ(P().bodyState(), BodyState::Revive) << c.touchZone;
        const float z = P().GetTransform()->Position().z;
        Run(2.1);
        const glm::vec3 p = P().GetTransform()->Position();
        EXPECT_FLOAT_EQ(p.x, -2.4f) << c.touchZone;  // the player's slot
        EXPECT_NEAR(p.z, z - 10.f, 0.5f) << c.touchZone;
        Run(1.5);
        EXPECT_EQ(P().bodyState(), BodyState::Run) << c.touchZone;  // back on the ground and racing
        GameStage::DestroyStage();
        Step();
    }
}

TEST_F(RacerTest, DeathsAndLandingsShowCopiesFromTheRacersPoolsAndMakeNoObjects) {
    Start(true);
    Run(0.3);
    const int objects = vx::Engine::Get().ObjectCount();
    const ProtagonistEffects& fx = P(1).Effects();
    EXPECT_EQ(fx.Bodies().Size(), 3);
    EXPECT_EQ(fx.Bodies().Busy(), 0);
    Touch(P(1), "Death", {0, 0, -1});
    EXPECT_EQ(fx.Bursts().Busy(), 1);
    EXPECT_EQ(fx.Bodies().Busy(), 1);
    EXPECT_EQ(Shown("Body"), 1);
    Run(2.5);  // revived in the air, lands
    Touch(P(1), "Plane", {0, 1, 0});
    EXPECT_GE(fx.Puffs().Busy(), 1);
    Touch(P(1), "Plane", {0, 0, -1});  // a knock-back
    EXPECT_EQ(fx.Hits().Busy(), 1);
    Step();
    EXPECT_EQ(vx::Engine::Get().ObjectCount(), objects + 3) << "only the three touching objects of the test";
    Run(8.0);  // the body's 10 s are over: back in the pool
    EXPECT_EQ(fx.Bodies().Busy(), 0);
    EXPECT_EQ(Shown("Body"), 0);
}

TEST_F(RacerTest, RaceCoinsReachTheStoreAtTheFinishAPauseOrWhenTheStageGoes) {
    struct Case {
        const char* what;
        int how;  // 0 finish, 1 app pause, 2 stage destroyed
    };
    for (const Case& c : {Case{"finish", 0}, Case{"app pause", 1}, Case{"stage destroyed", 2}}) {
        SCOPED_TRACE(c.what);
        vx::KeyValueStore::Main().SetInt("Money", 10);
        vx::RunState::StartAfresh();
        Start();
        std::vector<int> changes;
        UserData::Inst().OnMoneyChange.Add([&changes](int d) { changes.push_back(d); });
        Enter(P(), "Coin");
        Enter(P(), "Coin");
        Step();
        EXPECT_EQ(UserData::Inst().Money(), 12) << "the coins count at once";
        EXPECT_EQ(changes, (std::vector<int>{1, 1})) << "and the coin counter hears of each";
        EXPECT_EQ(vx::KeyValueStore::Main().GetInt("Money"), 10) << "no store write per coin";
        EXPECT_TRUE(UserData::Inst().MoneyPending());
        if (c.how == 0) Enter(P(), "Success");
        if (c.how == 1) vx::Engine::Get().AppPause(true);
        if (c.how == 2) GameStage::DestroyStage();
        Step();
        EXPECT_EQ(vx::KeyValueStore::Main().GetInt("Money"), 12);
        EXPECT_FALSE(UserData::Inst().MoneyPending());
        EXPECT_EQ(UserData::Inst().Money(), 12);
        if (c.how == 1) vx::Engine::Get().AppPause(false);
        GameStage::DestroyStage();
        Step();
    }
}

TEST_F(RacerTest, ThePlayersCoinIsToldWithWhereItWasBeforeItCounts) {
    Start(true);
    const int money = UserData::Inst().Money();
    std::vector<glm::vec3> at;
    std::vector<int> moneyThen;
    struct Listening {
        int id;
        ~Listening() { Protagonist::CoinPicked.Remove(id); }
    } listening{Protagonist::CoinPicked.Add([&](glm::vec3 from) {
        at.push_back(from);
        moneyThen.push_back(UserData::Inst().Money());
    })};
    Enter(P(1), "Coin");  // a rival's coin is nobody's news
    vx::SceneObject* coin = Enter(P(), "Coin");
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0], coin->GetTransform()->Position());
    EXPECT_EQ(moneyThen[0], money) << "told before the coin counts, so the counter counts up to it";
    EXPECT_EQ(UserData::Inst().Money(), money + 1);
}

TEST_F(RacerTest, TheGhostFadeTurnsTheSkinTransparentAndBack) {
    Start();
    Touch(P(), "Death_Fall", {0, 1, 0});
    Run(1.5);
    auto* skin = P().skinTrans->Object()->GetComponentInChildren<vx::SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    vx::Material* ghost = skin->GetMaterial();
    EXPECT_NEAR(ghost->GetColor().a, 0.4f, 1e-3f);
    EXPECT_EQ(ghost->RenderQueue(), 3000);
    Run(0.6);
    vx::Material* back = skin->GetMaterial();
    EXPECT_EQ(back->GetColor(), glm::vec4(0.2f, 0.4f, 0.6f, 1.f));
    EXPECT_EQ(back->GetInt("_ZWrite"), 1);
    EXPECT_LT(back->RenderQueue(), 3000);
    // A second death shows the same two materials again: none is made while racing.
    Run(0.5);
    Touch(P(), "Death_Fall", {0, 1, 0});
    Run(1.5);
    EXPECT_EQ(skin->GetMaterial(), ghost);
    EXPECT_NEAR(ghost->GetColor().a, 0.4f, 1e-3f);
    Run(0.6);
    EXPECT_EQ(skin->GetMaterial(), back);
    EXPECT_EQ(back->GetColor(), glm::vec4(0.2f, 0.4f, 0.6f, 1.f));
}

TEST_F(RacerTest, TwoRingsGiveOneAndAHalfBoostsAndExpireInTurn) {
    Start();
    Run(0.5);
    // Counted from here, the first ring gives 5 until 3.0 s. The second, at 1.0 s, adds half of
    // that, 2.5, until 4.0 s. The checks at 3.1 s and 4.1 s each fall just after one expiry.
    Enter(P(), "SpeedUp");
    EXPECT_FLOAT_EQ(P().speedUp, 5.f);
    EXPECT_TRUE(P().boostEffect->Object()->ActiveSelf());
    Run(1.0);
    Enter(P(), "SpeedUp");
    EXPECT_FLOAT_EQ(P().speedUp, 7.5f);
    Run(2.1);  // the first ring's 3 s are over
    EXPECT_FLOAT_EQ(P().speedUp, 2.5f);
    EXPECT_TRUE(P().boostEffect->Object()->ActiveSelf());
    Run(1.0);
    EXPECT_FLOAT_EQ(P().speedUp, 0.f);
    EXPECT_FALSE(P().boostEffect->Object()->ActiveSelf());
    EXPECT_TRUE(P().runEffect->Object()->ActiveSelf());
}

TEST_F(RacerTest, RivalsLeaveCoinsForThePlayer) {
    Start(true);
    // A Ref reads as none once its object is gone, so it can tell after the step whether the coin
    // survived.
    vx::Ref<vx::SceneObject> coin(Enter(P(1), "Coin"));
    Step();
    EXPECT_TRUE(coin);
    EXPECT_EQ(UserData::Inst().Money(), 0);
    Enter(P(0), "Coin");
    Step();
    EXPECT_EQ(UserData::Inst().Money(), 1);
    EXPECT_EQ(vx::Engine::Get().Find("Trigger_Coin"), coin.Get());  // the rival's coin is still there
}

TEST_F(RacerTest, TheFirstPlacedRacerDancesAfterTheFinish) {
    ASSERT_NO_FATAL_FAILURE(FinishRivalFirst());
    EXPECT_TRUE(P(1).passEndPoint);
    EXPECT_EQ(P(1).GetComponent<AIDecision>(), nullptr);  // gone at the end of the frame
    EXPECT_FLOAT_EQ(P(1).rig->Drag(), 3.f);
    Run(1.4);
    EXPECT_NE(P(1).animator->GetCurrentStateName(), "dance");
    Run(0.4);
    EXPECT_TRUE(Dancing(P(1)));
    EXPECT_FALSE(P(1).runEffect->Object()->ActiveSelf());
}

TEST_F(RacerTest, AWinnerStillInTheAirWhenItsDanceBeginsLandsIntoTheDance) {
    ASSERT_NO_FATAL_FAILURE(FinishRivalFirst());
    // In the air at the line: the dance begins while it still falls, and it lands after that. (Up in the
    // air for real: a racer in Jump with its feet on the ground lands at once.)
    P(1).GetTransform()->SetPosition(P(1).GetTransform()->Position() + glm::vec3(0, 12, 0));
    P(1).bodyState(BodyState::Jump);
    Run(1.6);
    ASSERT_EQ(P(1).bodyState(), BodyState::Jump) << "not landed yet when the dance begins";
    Touch(P(1), "Plane", {0, 1, 0});
    ASSERT_EQ(P(1).bodyState(), BodyState::Run) << "landed";
    EXPECT_TRUE(Dancing(P(1))) << P(1).animator->GetCurrentStateName();
}

TEST(MaterialRenderingMode, TableOfModes) {
    struct Case {
        LUtils::RenderingMode mode;
        int src, dst, zwrite;
        bool test, blend, pre;
        int queue;
    };
    const Case cases[] = {{LUtils::RenderingMode::Opaque, 1, 0, 1, false, false, false, 2000},
                          {LUtils::RenderingMode::Cutout, 1, 0, 1, true, false, false, 2450},
                          {LUtils::RenderingMode::Fade, 5, 10, 0, false, true, false, 3000},
                          {LUtils::RenderingMode::Transparent, 1, 10, 0, false, false, true, 3000}};
    for (const Case& c : cases) {
        vx::Material m("Standard");
        // Going through Transparent first leaves its settings behind, so a mode that fails to
        // reset one is caught. Opaque, for one, must bring _ZWrite from 0 back to 1 and the queue
        // from 3000 to 2000.
        LUtils::SetMaterialRenderingMode(&m, LUtils::RenderingMode::Transparent);
        LUtils::SetMaterialRenderingMode(&m, c.mode);
        EXPECT_EQ(m.GetInt("_SrcBlend"), c.src);
        EXPECT_EQ(m.GetInt("_DstBlend"), c.dst);
        EXPECT_EQ(m.GetInt("_ZWrite"), c.zwrite);
        EXPECT_EQ(m.IsKeywordEnabled("_ALPHATEST_ON"), c.test);
        EXPECT_EQ(m.IsKeywordEnabled("_ALPHABLEND_ON"), c.blend);
        EXPECT_EQ(m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"), c.pre);
        EXPECT_EQ(m.RenderQueue(), c.queue);
    }
    vx::Material m("Standard");
    LUtils::SetMaterialRenderingMode(&m, static_cast<LUtils::RenderingMode>(7));  // changes nothing
    EXPECT_EQ(m.RenderQueue(), 2000);
}

}  // namespace
