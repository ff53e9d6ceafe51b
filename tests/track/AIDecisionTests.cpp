#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "race/Handrail.h"
#include "tests/TraceReader.h"
#include "tests/race/RaceFixture.h"
#include "track/AIDecision.h"

namespace {

/// The player's racer in the left lane and one rival beside it on a flat track. `Bar` writes a vault bar
/// whose pickup spans the track 12 units before it; the pickup's collider is the one tagged "Handrail",
/// the bar's mark for the rivals' look-ahead.
class RivalTest : public vxtest::RaceTest {
protected:
    GameStage* stage = nullptr;

    void SetUp() override {
        RaceTest::SetUp();
        UserData::Tutorials(true);  // rivals race only after the tutorial
        WritePoleAssets();
    }
    static std::string Bar(float pickupZ) {
        return R"({"name":"Bar","position":[0,0,)" + std::to_string(pickupZ + 12) + R"(],
            "components":[{"type":"Handrail","jumpBar":"./JumpBar"}],
            "children":[{"name":"JumpBar","position":[0,2.6,0]},
              {"name":"Stick1","tag":"Handrail","position":[0,1.2,-12],"components":[{"type":"BoxCollider","size":[8,2.4,0.3]}],
               "children":[{"name":"Shown"}]},
              {"name":"PassCollider","position":[0,18,0.5],
               "components":[{"type":"BoxCollider","isTrigger":true,"size":[8,30,1]}]},
              {"name":"FaildCollider","position":[0,1.5,0.5],
               "components":[{"type":"BoxCollider","isTrigger":true,"size":[8,3,1]}]}]})";
    }
    /// Spawns the racers; the race starts unless `ready`.
    void Start(const std::string& extra = "", bool ready = false) {
        WriteStage("1001", 2, extra);
        stage = MakeStage();
        Run(0.5);
        if (!ready) stage->StartGame();
    }
    /// Removes the stage and its racers, for the next case's stage.
    void Clear() {
        for (const vx::Ref<Protagonist>& p : stage->pList) vx::Engine::Get().Destroy(p->Object());
        vx::Engine::Get().Destroy(stage->Object());
        Step();
    }
    Protagonist& Player() { return Racer(stage, 0); }
    Protagonist& Rival() { return Racer(stage, 1); }
    AIDecision& AI() { return *Rival().GetComponent<AIDecision>(); }
    static PlayerBaseSetting& Tune() { return PlayerBaseSetting::inst(); }
    void PlaceRival(float z) {
        const glm::vec3 at = Rival().GetTransform()->Position();
        Rival().GetTransform()->SetPosition({at.x, at.y, z});
    }
    /// Frames run until `done` holds, -1 after `seconds` without it.
    template <class F>
    int FramesUntil(F done, double seconds) {
        for (int f = 0; f < seconds * 60; ++f) {
            if (done()) return f;
            Step();
        }
        return done() ? static_cast<int>(seconds * 60) : -1;
    }
    /// The generator's next draw from 0..99, left for the next caller to draw again.
    static int NextDraw(uint64_t seed) {
        vx::Random::Seed(seed);
        const int r = vx::Random::Range(0, 100);
        vx::Random::Seed(seed);
        return r;
    }
};

TEST_F(RivalTest, TheFirstRunningDecisionComesThreeToFiveSecondsIntoTheRace) {
    std::vector<float> firsts;
    for (const uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        vx::Random::Seed(seed);
        Start("", true);
        Tune().JumpOdds = 99;  // every decision jumps
        const float first = AI().thinkTime;
        EXPECT_GE(first, 3.f);
        EXPECT_LE(first, 5.f);
        firsts.push_back(first);
        Run(1.0);
        EXPECT_EQ(AI().thinkTime, first);  // a rival waiting to start does not count down
        stage->StartGame();
        const int frames = FramesUntil([&] { return Rival().bodyState() == BodyState::Jump; }, 6);
        EXPECT_NEAR(frames / 60.f, first, 1.5f / 60);
        EXPECT_FLOAT_EQ(AI().thinkTime, Tune().ThinkTime);
        Clear();
    }
    EXPECT_NE(firsts[0], firsts[1]);
}

TEST_F(RivalTest, ARunningDecisionJumpsWhenTheDrawIsAtMostTheOdds) {
    Start();
    const int r = NextDraw(7);
    ASSERT_GT(r, 0);  // so that r - 1 is a draw that fails
    struct Case {
        int odds;
        bool jumps;
    };
    const Case cases[] = {{-1, false}, {99, true}, {r, true}, {r - 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.odds);
        ASSERT_EQ(Rival().bodyState(), BodyState::Run);
        Tune().JumpOdds = c.odds;
        Tune().ThinkTime = 2.5f;
        AI().thinkTime = 1e-4f;  // decides on the next frame
        NextDraw(7);
        Step();
        EXPECT_EQ(Rival().bodyState(), c.jumps ? BodyState::Jump : BodyState::Run);
        EXPECT_FALSE(AI().hit.has_value());  // nothing stands ahead on the bare track
        EXPECT_FLOAT_EQ(AI().thinkTime, 2.5f);
        AI().thinkTime = 100;
        FramesUntil([&] { return Rival().bodyState() == BodyState::Run && !AI().isDecision; }, 6);
    }
}

TEST_F(RivalTest, AJumpIsFollowedByADoubleJumpWhenTheDrawIsAtMostItsOdds) {
    Start();
    const int r = NextDraw(9);
    ASSERT_GT(r, 0);  // so that r - 1 is a draw that fails
    struct Case {
        int odds;
        float delay;
        bool scheduled;   // on the first frame of the jump
        BodyState after;  // left by the delayed tap; Jump when it comes after the landing
    };
    // The landing case comes last: its rival keeps jumping from the ground.
    const Case cases[] = {{100, 0.6f, true, BodyState::DoubleJump},
                          {r, 0.6f, true, BodyState::DoubleJump},
                          {r - 1, 0.6f, false, BodyState::Jump},
                          {-1, 0.6f, false, BodyState::Run},
                          {100, 3.f, true, BodyState::Jump}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.odds << " " << c.delay);
        AI().thinkTime = 100;  // no running jumps
        ASSERT_EQ(Rival().bodyState(), BodyState::Run);
        Tune().doubleJump = c.odds;
        Tune().jumpTodoubleDelay = c.delay;
        Rival().OnPointerClick();
        ASSERT_EQ(Rival().bodyState(), BodyState::Jump);
        NextDraw(9);
        Step();
        EXPECT_EQ(AI().isDecision, c.scheduled);
        if (c.scheduled) {
            const int frames = FramesUntil([&] { return !AI().isDecision; }, 5);
            EXPECT_NEAR(frames / 60.f, c.delay, 1.5f / 60);
            EXPECT_EQ(Rival().bodyState(), c.after);
        } else if (c.odds < 0) {
            // Never drawn low enough: the rival lands without a second tap.
            bool doubled = false;
            FramesUntil(
                [&] {
                    doubled |= Rival().bodyState() == BodyState::DoubleJump;
                    return Rival().bodyState() == BodyState::Run;
                },
                4);
            EXPECT_FALSE(doubled);
            EXPECT_EQ(Rival().bodyState(), c.after);
        }
        FramesUntil([&] { return Rival().bodyState() == BodyState::Run && !AI().isDecision; }, 8);
    }
}

TEST_F(RivalTest, ARivalFarAheadOfThePlayerIsHeldBack) {
    Start("", true);  // waiting at the start, the rival only updates its ratio
    struct Case {
        float lead;  // rival z - player z
        bool pending;
        float ratio;
    };
    const Case cases[] = {{-10, false, 1},   {0, false, 1},     {5, false, 1},    {30, false, 0.75f},
                          {55, false, 0.5f}, {80, false, 0.5f}, {30, true, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lead);
        Rival().DecelerateRatio(0.25f);
        AI().isDecision = c.pending;
        PlaceRival(Player().GetTransform()->Position().z + c.lead);
        Step();
        EXPECT_NEAR(Rival().DecelerateRatio(), c.ratio, 1e-4f);
    }
}

TEST_F(RivalTest, WithoutARacerListTheRatioStaysAndTheDecisionsRun) {
    Start();
    Protagonist& rival = Rival();
    PlaceRival(Player().GetTransform()->Position().z + 30);  // a lead that would hold it back
    rival.DecelerateRatio(0.25f);
    Tune().JumpOdds = 99;
    AI().thinkTime = 1e-4f;
    const std::vector<vx::Ref<Protagonist>> racers = stage->pList;
    stage->pList.clear();
    Step();
    EXPECT_EQ(rival.DecelerateRatio(), 0.25f);
    EXPECT_EQ(rival.bodyState(), BodyState::Jump);
    stage->pList = racers;
}

TEST_F(RivalTest, ARivalPlantsItsPoleLaterTheMoreItIsHeldBack) {
    Start();
    struct Case {
        float lead;
        float delay;
    };
    const Case cases[] = {{0, 0.7f}, {30, 1.2f}, {55, 1.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lead);
        AI().thinkTime = 100;
        PlaceRival(Player().GetTransform()->Position().z + c.lead);
        Rival().EnterPoleVault();
        ASSERT_EQ(Rival().bodyState(), BodyState::PoleRun);
        Step();
        ASSERT_TRUE(AI().isDecision);
        const int frames = FramesUntil([&] { return Rival().bodyState() == BodyState::PoleJump; }, 3);
        EXPECT_NEAR(frames / 60.f, c.delay, 1.5f / 60);
        // Half a second later the second tap finds the rival still vaulting and does nothing.
        const int second = FramesUntil([&] { return !AI().isDecision; }, 1);
        EXPECT_NEAR(second / 60.f, AI().poleJumpDelay, 1.5f / 60);
        EXPECT_EQ(Rival().bodyState(), BodyState::PoleJump);
        FramesUntil([&] { return Rival().bodyState() == BodyState::Run && !AI().isDecision; }, 8);
    }
}

TEST_F(RivalTest, ARivalDoesNotJumpWithAVaultBarAhead) {
    struct Case {
        float ahead;  // from the rival to the pickup's middle
        const char* tag;
        bool jumps;
    };
    const Case cases[] = {
        {10, "Handrail", false}, {59, "Handrail", false}, {61, "Handrail", true}, {10, "Untagged", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ahead << " " << c.tag);
        Start(Bar(200));
        stage->Object()->Child("Bar")->Child("Stick1")->SetTag(c.tag);
        Tune().JumpOdds = 99;
        PlaceRival(200 - c.ahead);
        AI().thinkTime = 1e-4f;
        Step();
        EXPECT_EQ(Rival().bodyState(), c.jumps ? BodyState::Jump : BodyState::Run);
        ASSERT_EQ(AI().hit.has_value(), c.ahead < 60);
        if (AI().hit) {
            EXPECT_EQ(AI().hit->object->Name(), "Stick1");
        }
        EXPECT_FLOAT_EQ(AI().thinkTime, Tune().ThinkTime);  // the timer restarts either way
        Clear();
    }
}

TEST_F(RivalTest, ARivalTakesAPoleAndVaultsABar) {
    const auto file = dir / "trace.jsonl";
    ASSERT_TRUE(vx::Trace::Open(file.string()));
    Start(Bar(20));
    Tune().JumpOdds = 99;    // it would jump at every decision but for the bar
    Tune().doubleJump = -1;  // no double jump: the pole stays with the rival until it lands
    PlaceRival(5);           // first at the pickup, and not held back
    AI().thinkTime = 1e-4f;
    bool jumped = false;
    ASSERT_GT(FramesUntil(
                  [&] {
                      jumped |= Rival().bodyState() == BodyState::Jump;
                      return Rival().bodyState() == BodyState::PoleRun;
                  },
                  10),
              0);
    EXPECT_FALSE(jumped);  // it reached the pickup running
    Step();
    const int plant = FramesUntil([&] { return Rival().bodyState() == BodyState::PoleJump; }, 2);
    EXPECT_NEAR(plant / 60.f, Tune().surpassDelayMin, 1.5f / 60);
    Handrail* bar = stage->Object()->Child("Bar")->GetComponent<Handrail>();
    ASSERT_GE(FramesUntil([&] { return !bar->triggerList.empty(); }, 4), 0);
    EXPECT_EQ(bar->triggerList[0].Get(), &Rival());
    EXPECT_NE(Rival().curPole.Get(), nullptr);  // cleared: a failed vault takes the pole at once
    vx::Trace::Close();
    const auto verdicts = vxtest::TraceReader(file).Of("vault");
    ASSERT_EQ(verdicts.size(), 1u);  // the player's racer, in the other lane, has not reached the bar yet
    EXPECT_EQ(verdicts[0]["racer"], 1);
    EXPECT_EQ(verdicts[0]["result"], "pass");
}

}  // namespace
