#include "platform/core/Random.h"
#include "tests/race/RaceFixture.h"
#include "track/AIDecision.h"

namespace {

/// The player's racer in the left lane and one rival beside it on a flat track. `Bar` writes a vault bar
/// whose pickup spans the track, the pickup's collider carrying `tag` (a bar's collider is tagged
/// "Handrail").
class RivalTest : public vxtest::RaceTest {
protected:
    GameStage* stage = nullptr;

    void SetUp() override {
        RaceTest::SetUp();
        UserData::Tutorials(true);  // rivals race only after the tutorial
        Write("Prefabs/Skins/Stick/Stick_01.json", R"({"name":"Stick_01","components":[
            {"type":"Animator","controller":"Anim/Stick"},
            {"type":"BoxCollider","enabled":false,"center":[0,0.9,0.8],"size":[0.1,0.1,4]}],
           "children":[{"name":"Bone001","position":[0,0.9,-0.22]}]})");
        Write("Anim/StickJump.json", R"({"length":1,"curves":[{"path":"Bone001","property":"position",
            "keys":[[0,0,0.9,-0.22],[0.75,0,3,3]]}],
            "events":[{"time":0.75,"function":"EndPoleJump"},{"time":0.99,"function":"JumpAniEventEnd"}]})");
        Write("Anim/Stick.json", R"({"defaultState":"StickRun","states":[{"name":"StickRun"},
            {"name":"StickJump","clip":"Anim/StickJump"},{"name":"Empty"}]})");
    }
    static std::string Bar(float pickupZ, const std::string& tag) {
        return R"({"name":"Bar","position":[0,0,)" + std::to_string(pickupZ + 12) + R"(],
            "components":[{"type":"Handrail","jumpBar":"./JumpBar"}],
            "children":[{"name":"JumpBar","position":[0,2.6,0]},
              {"name":"Stick1","tag":")" +
               tag + R"(","position":[0,1.2,-12],"components":[{"type":"BoxCollider","size":[8,2.4,0.3]}],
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
        vx::Engine::Get().Destroy(stage->Object());
        Step();
    }
    EXPECT_NE(firsts[0], firsts[1]);
}

TEST_F(RivalTest, ARunningDecisionJumpsWhenTheDrawIsAtMostTheOdds) {
    Start();
    const int r = NextDraw(7);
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

}  // namespace
