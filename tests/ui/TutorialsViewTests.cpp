#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiSystem.h"
#include "race/Pole.h"
#include "tests/race/RaceFixture.h"
#include "ui/GameUIView.h"
#include "ui/TutorialsView.h"

namespace {

using vx::PointerEvent;
using vx::PointerType;

/// The shipped UI root, HUD and overlay over a one-lane track, optionally with a vault bar whose pickup
/// lies 8 m ahead of the start (the test pole lets the racer go 0.75 s into its vault).
class TutorialsViewTest : public vxtest::RaceTest {
protected:
    GameStage* stage = nullptr;

    void SetUp() override {
        RaceTest::SetUp();
        for (const char* rel : {"UI/Prefab/UIRoot.json", "UI/Prefab/GameUIView.json",
                                "UI/Prefab/TutorialsView.json", "UI/Atlas.json", "UI/Atlas.png"})
            std::filesystem::copy_file(oldRoot / rel, dir / "assets" / rel,
                                       std::filesystem::copy_options::overwrite_existing);
        vx::UiSystem::Get().Reset();
        vx::Screen::SetSize(540, 960);
        WritePoleAssets();
    }
    void TearDown() override {
        vx::Time::SetTimeScale(1.f);
        vx::UiSystem::Get().Reset();
        RaceTest::TearDown();
    }

    /// A race on four slots started as the home screen starts it: the stage first, then the HUD.
    void Start(bool withBar, float finishZ = 300) {
        const std::string bar = R"({"name":"Bar","position":[-2.4,0,20],"components":[{"type":"Handrail"}],
            "children":[
              {"name":"Stick1","position":[0,0.8,-12],"components":[{"type":"BoxCollider","size":[1.2,1.6,0.3]}],
               "children":[{"name":"Shown"}]},
              {"name":"PassCollider","position":[0,16,0],
               "components":[{"type":"BoxCollider","isTrigger":true,"size":[4,26,1]}]},
              {"name":"FaildCollider","position":[0,1.5,0],
               "components":[{"type":"BoxCollider","isTrigger":true,"size":[4,3,1]}]}]})";
        WriteStage("1001", 4, withBar ? bar : "", finishZ);
        stage = MakeStage();
        stage->StartGame();
        UIManager::OpenWindow<GameUIView>();
        Step();
    }
    Protagonist& P() { return Racer(stage, 0); }
    static TutorialsView* Overlay() { return UIManager::GetInst()->FindWindow<TutorialsView>(false); }
    /// A finger at the screen's centre, through the hit test.
    static void Finger(PointerType t) { vx::UiSystem::Get().Route(PointerEvent{t, 270, 480, {}}); }
    template <class F>
    bool RunUntil(F done, int frames = 600) {
        for (int f = 0; f < frames && !done(); ++f) Step();
        return done();
    }
    float Z() { return P().GetTransform()->Position().z; }
};

TEST_F(TutorialsViewTest, TheFirstVaultWaitsForTheFingerAndCompletesTheTutorial) {
    Start(true);
    ASSERT_EQ(stage->pList.size(), 1u);  // solo until the tutorial is done
    TutorialsView* view = Overlay();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->group->alpha, 0.f);
    ASSERT_TRUE(RunUntil([&] { return P().bodyState() == BodyState::PoleRun; }));

    // Half a second of real time after the pickup the race freezes under the overlay.
    Step(27);
    EXPECT_EQ(vx::Time::TimeScale(), 1.f);
    Step(4);
    EXPECT_EQ(vx::Time::TimeScale(), 0.f);
    EXPECT_EQ(view->group->alpha, 1.f);
    const float frozenAt = Z();
    Step(30);
    EXPECT_EQ(Z(), frozenAt);
    EXPECT_EQ(P().bodyState(), BodyState::PoleRun);

    // The press is the racer's tap: it vaults while the finger stays down, the overlay hidden.
    Finger(PointerType::Press);
    EXPECT_EQ(P().bodyState(), BodyState::PoleJump);
    EXPECT_EQ(vx::Time::TimeScale(), 1.f);
    EXPECT_EQ(view->group->alpha, 0.f);
    Step(10);
    EXPECT_GT(Z(), frozenAt);

    // Lifting the finger freezes it mid-vault; pressing again resumes without a second tap.
    Finger(PointerType::Release);
    EXPECT_EQ(vx::Time::TimeScale(), 0.f);
    EXPECT_EQ(view->group->alpha, 1.f);
    Step();  // the racer takes the tip the last running frame's animation left
    const float midVault = Z();
    Step(20);
    EXPECT_EQ(Z(), midVault);
    Finger(PointerType::Press);
    EXPECT_EQ(vx::Time::TimeScale(), 1.f);
    EXPECT_EQ(P().bodyState(), BodyState::PoleJump);
    EXPECT_EQ(P().curPole->poleState, PoleState::Jump);

    // The release of the pole ends the tutorial for good: saved, running, the overlay gone.
    EXPECT_FALSE(UserData::Tutorials());
    ASSERT_TRUE(RunUntil([&] { return P().bodyState() == BodyState::Jump; }, 60));
    EXPECT_TRUE(UserData::Tutorials());
    EXPECT_EQ(vx::KeyValueStore::Main().GetInt("Tutorials", 0), 1);
    Step();
    EXPECT_EQ(Overlay(), nullptr);
    Finger(PointerType::Release);  // the finger lifted after the end changes nothing
    EXPECT_EQ(vx::Time::TimeScale(), 1.f);

    // The next race has rivals and no overlay.
    UIManager::GetInst()->CloseAllWindow();
    GameStage::DestroyStage();
    Step();
    Start(true);
    EXPECT_EQ(stage->pList.size(), 4u);
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(TutorialsViewTest, ARaceWithoutABarEndsWithTheTutorialNotDone) {
    Start(false, 12.f);
    ASSERT_EQ(stage->pList.size(), 1u);  // solo until the tutorial is done
    // The hidden overlay lets the taps through to the racer.
    Step(30);
    for (PointerType t : {PointerType::Press, PointerType::Release, PointerType::Click}) Finger(t);
    EXPECT_EQ(P().bodyState(), BodyState::Jump);
    ASSERT_TRUE(RunUntil([&] { return P().passEndPoint; }));
    Step(60);
    EXPECT_EQ(vx::Time::TimeScale(), 1.f);
    EXPECT_FALSE(UserData::Tutorials());
    EXPECT_FALSE(vx::KeyValueStore::Main().Has("Tutorials"));
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Overlay()->group->alpha, 0.f);
}

}  // namespace
