#include "platform/anim/Animator.h"
#include "platform/core/Trace.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "race/Handrail.h"
#include "race/Pole.h"
#include "tests/TraceReader.h"
#include "tests/race/RaceFixture.h"
#include "ui/GameUIView.h"

namespace {

/// A racer on a flat track with one vault bar at z = 20: a pickup in its lane at z = 8, the pass volume
/// above the bar and the fail volume below it. The test pole swings its tip from the grip at (0, 0.9,
/// -0.22) to (0, 3, 3) in 0.75 s, lets go there and ends its vault animation at 1 s.
class PoleVaultTest : public vxtest::RaceTest {
protected:
    GameStage* stage = nullptr;
    Handrail* bar = nullptr;

    void SetUp() override {
        RaceTest::SetUp();
        WritePoleAssets({"Stick_01", "Stick_05"});
    }

    void Start(const std::string& poleKey = "101") {
        UserData::Tutorials(true);  // no tutorial freeze: these vaults are the racer's own
        UserData::UsedPoleKey(poleKey);
        WriteStage("1001", 1, R"({"name":"Bar","position":[-2.4,0,20],
            "components":[{"type":"Handrail","jumpBar":"./JumpBar","arrows":["./Arrow"]}],
            "children":[
              {"name":"JumpBar","position":[0,2,0],"components":[{"type":"MeshFilter","shape":"Box"},
                {"type":"MeshRenderer","material":{"shader":"Standard","color":[1,1,1,1]}}]},
              {"name":"Arrow","components":[{"type":"MeshFilter","shape":"Box"},
                {"type":"MeshRenderer","material":{"shader":"Standard","color":[1,1,1,1]}}]},
              {"name":"Stick1","position":[0,0.8,-12],"components":[{"type":"BoxCollider","size":[1.2,1.6,0.3]}],
               "children":[{"name":"Shown"}]},
              {"name":"PassCollider","position":[0,16,0],
               "components":[{"type":"BoxCollider","isTrigger":true,"size":[4,26,1]}]},
              {"name":"FaildCollider","position":[0,1.5,0],
               "components":[{"type":"BoxCollider","isTrigger":true,"size":[4,3,1]}]}]})");
        stage = MakeStage();
        bar = stage->Object()->Child("Bar")->GetComponent<Handrail>();
        Run(0.5);
        stage->StartGame();
    }
    Protagonist& P() { return Racer(stage, 0); }
    /// Runs frames until `done` holds; false after `seconds` of game time without it.
    template <class F>
    bool RunUntil(F done, double seconds = 10) {
        for (int f = 0; f < seconds * 60; ++f) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    bool In(BodyState s) { return P().bodyState() == s; }
    glm::vec4 Colour(const char* child) {
        vx::SceneObject* o = bar->Object()->Child(child);
        return o ? o->GetComponent<vx::MeshRenderer>()->GetMaterial()->GetColor() : glm::vec4(-1.f);
    }
};

TEST_F(PoleVaultTest, AVaultFromPickupToLandingPaysThePlayer) {
    Start();
    ASSERT_EQ(bar->stickList.size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return In(BodyState::PoleRun); }));
    // The pickup is gone; the racer carries the pole and runs at 0.7 of its speed.
    EXPECT_FALSE(bar->stickList[0]->Object()->ActiveSelf());
    Pole* pole = P().curPole.Get();
    ASSERT_NE(pole, nullptr);
    EXPECT_EQ(pole->poleState, PoleState::Run);
    EXPECT_TRUE(pole->rig->IsKinematic());
    EXPECT_FLOAT_EQ(P().trebboRatio, 0.7f);
    Run(1.0);
    for (int f = 0; f < 30; ++f, Step()) ASSERT_NEAR(P().Velocity().z, 2.1f, 0.01f) << f;
    EXPECT_EQ(pole->GetTransform()->Position(), P().GetTransform()->Position());  // it follows the racer

    // The tap plants the pole: the racer rides its tip, kinematic, to the release.
    P().OnPointerClick();
    EXPECT_TRUE(In(BodyState::PoleJump));
    EXPECT_TRUE(P().rig->IsKinematic());
    EXPECT_EQ(pole->poleState, PoleState::Jump);
    EXPECT_EQ(pole->animator->GetCurrentStateName(), "StickJump");
    const float x = P().GetTransform()->Position().x;
    int frames = 0;
    while (In(BodyState::PoleJump) && frames++ < 120) {
        const glm::vec3 tip = pole->PlayerBindPoint()->Position();  // where this frame's step finds it
        Step();
        if (!In(BodyState::PoleJump)) break;
        const glm::vec3 at = P().GetTransform()->Position();
        ASSERT_NEAR(at.x, x, 1e-5f);
        ASSERT_NEAR(at.y, tip.y - 0.9f, 1e-4f) << frames;
        ASSERT_NEAR(at.z, tip.z + 0.22f, 1e-4f) << frames;
    }
    EXPECT_NEAR(frames / 60.f, 0.75f, 0.05f);
    // Released with the vault speed, the pole carried on at the racer's Bip001.
    ASSERT_TRUE(In(BodyState::Jump));
    EXPECT_FALSE(P().rig->IsKinematic());
    EXPECT_EQ(P().Velocity(), glm::vec3(0, 18, 10));
    EXPECT_FLOAT_EQ(P().trebboRatio, 1.f);
    EXPECT_EQ(pole->GetTransform()->Parent(), P().StickBindPoint());

    // Over the bar: the pass volume pays the player once and turns the bar and its arrow green.
    const int money = UserData::Inst().Money();
    ASSERT_TRUE(RunUntil([&] { return !bar->triggerList.empty(); }));
    EXPECT_EQ(UserData::Inst().Money(), money + GameSetting::inst().PassVaultAddMoney);
    Run(0.6);
    EXPECT_EQ(Colour("JumpBar"), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(Colour("Arrow"), glm::vec4(0, 1, 0, 1));

    // The landing throws the pole away onto the stage; it goes 5 s later.
    vx::Ref<Pole> thrown(pole);
    ASSERT_TRUE(RunUntil([&] { return In(BodyState::Run); }));
    EXPECT_EQ(P().curPole.Get(), nullptr);
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->poleState, PoleState::Discard);
    EXPECT_EQ(thrown->GetTransform()->Parent(), stage->GetTransform());
    EXPECT_EQ(thrown->Object()->Layer(), 8);
    EXPECT_FALSE(thrown->rig->IsKinematic());
    EXPECT_TRUE(thrown->GetComponent<vx::Collider>()->Enabled());
    Run(5.1);
    EXPECT_FALSE(thrown);
    EXPECT_EQ(UserData::Inst().Money(), money + GameSetting::inst().PassVaultAddMoney);
}

TEST_F(PoleVaultTest, AFailTakesThePole) {
    struct Case {
        BodyState at;  // the state the fail verdict finds the racer in
        BodyState after;
        glm::vec3 velocity;  // right after the verdict; -1 for a racer left to its run
    };
    const Case cases[] = {{BodyState::PoleRun, BodyState::Run, glm::vec3(-1)},
                          {BodyState::PoleJump, BodyState::Jump, glm::vec3(0, 9, 5)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(BodyStateName(c.at));
        Start();
        ASSERT_TRUE(RunUntil([&] { return In(BodyState::PoleRun); }));
        if (c.at == BodyState::PoleJump) {
            P().OnPointerClick();
            Run(0.3);
            ASSERT_TRUE(In(BodyState::PoleJump));
        }
        vx::Ref<Pole> pole(P().curPole.Get());
        const int money = UserData::Inst().Money();
        GameUIView* hud = UIManager::GetInst()->GetOpenWindow<GameUIView>(true);  // the race HUD
        ASSERT_NE(hud, nullptr);
        hud->passCount = 3;
        bar->FailVault(nullptr, *P().GetComponent<vx::Collider>());
        EXPECT_EQ(hud->passCount, 0);  // the fail ends the streak of cleared bars
        EXPECT_EQ(P().bodyState(), c.after);
        EXPECT_EQ(P().curPole.Get(), nullptr);
        EXPECT_EQ(pole->poleState, PoleState::Discard);
        EXPECT_FLOAT_EQ(P().trebboRatio, 1.f);
        EXPECT_FALSE(P().rig->IsKinematic());
        if (c.velocity.x >= 0) {
            EXPECT_EQ(P().Velocity(), c.velocity);
        }
        // One verdict per bar: the pass volume no longer pays.
        bar->PassColliderEnter(nullptr, *P().GetComponent<vx::Collider>());
        EXPECT_EQ(UserData::Inst().Money(), money);
        // The player's fail turns the bar and arrow red and removes the bar 5 s later.
        Run(0.6);
        EXPECT_EQ(Colour("Arrow"), glm::vec4(1, 0, 0, 1));
        EXPECT_EQ(Colour("JumpBar"), glm::vec4(1, 0, 0, 1));
        Run(4.5);
        EXPECT_EQ(bar->Object()->Child("JumpBar"), nullptr);
        GameStage::DestroyStage();
        Step();
    }
}

TEST_F(PoleVaultTest, RunningIntoTheBarWithoutVaultingFails) {
    Start();
    ASSERT_TRUE(RunUntil([&] { return !bar->triggerList.empty(); }, 20));
    EXPECT_EQ(P().curPole.Get(), nullptr);
    EXPECT_EQ(UserData::Inst().Money(), 0);
    EXPECT_TRUE(In(BodyState::Run) || In(BodyState::Jump));
    EXPECT_FLOAT_EQ(P().trebboRatio, 1.f);
}

TEST_F(PoleVaultTest, EachVerdictIsTracedOnceWithTheRacerAndItsResult) {
    struct Case {
        bool vault;  // plant the pole a second after the pickup, or run on into the bar
        const char* result;
        BodyState until;  // after the verdict, run until the racer is back in this state
    };
    const Case cases[] = {{true, "pass", BodyState::Run}, {false, "fail", BodyState::Run}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        const auto file = dir / (std::string(c.result) + ".jsonl");
        ASSERT_TRUE(vx::Trace::Open(file.string()));
        Start();
        ASSERT_TRUE(RunUntil([&] { return In(BodyState::PoleRun); }));
        if (c.vault) {
            Run(1.0);
            P().OnPointerClick();
        }
        ASSERT_TRUE(RunUntil([&] { return !bar->triggerList.empty(); }, 20));
        // The other volume, entered afterwards, gives no second verdict.
        bar->PassColliderEnter(nullptr, *P().GetComponent<vx::Collider>());
        bar->FailVault(nullptr, *P().GetComponent<vx::Collider>());
        ASSERT_TRUE(RunUntil([&] { return In(c.until); }));
        vx::Trace::Close();
        const auto verdicts = vxtest::TraceReader(file).Of("vault");
        ASSERT_EQ(verdicts.size(), 1u);
        EXPECT_EQ(verdicts[0]["racer"], 0);
        EXPECT_EQ(verdicts[0]["result"], c.result);
        GameStage::DestroyStage();
        Step();
    }
}

TEST_F(PoleVaultTest, TheFirstPickupShowsAndHandsOutTheEquippedPole) {
    Start("105");
    vx::Transform* stick = bar->stickList.at(0).Get();
    Step();  // the authored model goes at the end of the frame
    ASSERT_EQ(stick->ChildCount(), 1);
    EXPECT_EQ(stick->GetChild(0)->Object()->Name(), "Stick_05");
    // The shop changes the pole: the stage re-skins the pickup at once.
    UserData::UsedPoleKey("101");
    stage->ChagePole();
    Step();
    ASSERT_EQ(stick->ChildCount(), 1);
    EXPECT_EQ(stick->GetChild(0)->Object()->Name(), "Stick_01");
    UserData::UsedPoleKey("105");
    ASSERT_TRUE(RunUntil([&] { return In(BodyState::PoleRun); }));
    EXPECT_EQ(P().curPole->Object()->Name(), "Stick_05");
}

}  // namespace
