// How screens come and go and what moves between the design's moments: windows fade or pop in on real
// time, a closed window fades out, the pause window of a race, coins flying to the title bar's counter,
// toasts that fit their text and the finish celebration.
#include <gtest/gtest.h>

#include <string>

#include "data/UserData.h"
#include "platform/app/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "race/GameStage.h"
#include "tests/ui/FinishScreenFixture.h"
#include "ui/FinishView.h"
#include "ui/GameResultView.h"
#include "ui/GameUIView.h"
#include "ui/HomeView.h"
#include "ui/PauseView.h"
#include "ui/QuickHint.h"
#include "ui/QuickHintItem.h"
#include "ui/TitleView.h"
#include "ui/TutorialsView.h"
#include "ui/UIManager.h"
#include "ui/WindowTransition.h"

namespace {

// Holds the window manager and the race helpers for tests that measure motion against the real
// clock. Several tests freeze game time on purpose, so what still moves under a time scale of 0
// must be running on real time.
class ScreenMotionTest : public vxtest::FinishScreenTest {
protected:
    void SetUp() override {
        FinishScreenTest::SetUp();
        vx::Screen::SetSize(540, 960);
        ui = UIManager::GetInst();
    }
    void TearDown() override {
        // The time scale is shared by the whole process and some tests end with it at 0. Without
        // this reset the next test would start with a frozen game.
        vx::Time::SetTimeScale(1.f);
        FinishScreenTest::TearDown();
    }
    /// A race of two running racers with its HUD open.
    GameUIView* Race() {
        RaceWith(2, 1);
        GameUIView* hud = UIManager::OpenWindow<GameUIView>();
        Step();
        return hud;
    }
    // Gives null when no pause window is open, which the tests rely on to tell a resumed race from
    // a paused one.
    PauseView* Paused() { return ui->GetOpenWindow<PauseView>(false); }
    /// Frames of `seconds` of real time each with game time frozen or not, as the clock has it.
    void RunReal(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }
    UIManager* ui = nullptr;
};

TEST_F(ScreenMotionTest, BackThePauseButtonAndLeavingTheAppPauseARaceOnlyAndResumeGivesTheTimeBack) {
    // No race: back does nothing on the home screen, nor does leaving the app.
    UIManager::OpenWindow<HomeView>();
    Step();
    vx::Window::Get().OnBack.Raise();
    vx::Engine::Get().AppPause(true);
    vx::Engine::Get().AppPause(false);
    EXPECT_EQ(Paused(), nullptr);
    EXPECT_EQ(vx::Time::TimeScale(), 1.f);
    // The race half below expects exactly two entries in the window list, so the home screen has
    // to go first.
    ui->CloseAllWindow();
    Step();

    GameUIView* hud = Race();
    struct Case {
        const char* how;
        float timeScale;  // the race's, before the pause (the tutorial freezes at 0)
    };
    for (const Case& c :
         {Case{"back", 1.f}, Case{"pause button", 1.f}, Case{"app hidden", 1.f}, Case{"back", 0.f}}) {
        SCOPED_TRACE(std::string(c.how) + " at time scale " + std::to_string(c.timeScale));
        // Set before the pause, because the pause remembers the scale it finds. The last case
        // starts at 0 and so tells giving back the remembered value from simply setting 1.
        vx::Time::SetTimeScale(c.timeScale);
        const std::string how = c.how;
        if (how == "back") vx::Window::Get().OnBack.Raise();
        if (how == "pause button") hud->pauseBtn->onClick.Raise();
        if (how == "app hidden") vx::Engine::Get().AppPause(true);
        // Looked up without a frame in between: the trigger has to open the window and freeze the
        // clock within its own call.
        PauseView* pause = Paused();
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(vx::Time::TimeScale(), 0.f) << "the race is frozen";
        if (how == "app hidden") vx::Engine::Get().AppPause(false);
        hud->pauseBtn->onClick.Raise();  // the pause button again and another focus loss open no second one
        vx::Engine::Get().AppPause(true);
        vx::Engine::Get().AppPause(false);
        // Ten frames give a second window or a delayed resume time to show itself.
        Step(10);
        ASSERT_EQ(Paused(), pause) << "still paused: coming back to the app does not resume";
        EXPECT_EQ(ui->viewList.size(), 2u) << "the HUD and one pause window";
        pause->resumeBtn->onClick.Raise();
        // The clock is back within the click itself, while the window needs the following frame to
        // leave the list.
        EXPECT_EQ(vx::Time::TimeScale(), c.timeScale);
        Step();
        EXPECT_EQ(Paused(), nullptr);
    }
}

TEST_F(ScreenMotionTest, BackWhilePausedResumesAndHomeLeavesTheRaceWithoutFinishingIt) {
    Race();
    const int level = UserData::latelyLevel();
    vx::Window::Get().OnBack.Raise();
    ASSERT_NE(Paused(), nullptr);
    // With the pause window open, the same back event means resume instead of pause.
    vx::Window::Get().OnBack.Raise();
    EXPECT_EQ(vx::Time::TimeScale(), 1.f);
    Step();
    EXPECT_EQ(Paused(), nullptr);

    PauseView::Open()->homeBtn->onClick.Raise();
    Step(3);
    EXPECT_EQ(vx::Time::TimeScale(), 1.f);
    EXPECT_EQ(ui->GetOpenWindow<GameUIView>(false), nullptr);
    EXPECT_NE(ui->GetOpenWindow<HomeView>(false), nullptr);
    // Three seconds is 180 frames. The finish test below sees its result screen within 125 frames,
    // so a result still on its way would have come up by now.
    Step(60 * 3);
    EXPECT_EQ(ui->GetOpenWindow<GameResultView>(false), nullptr) << "no result for a race left";
    EXPECT_EQ(UserData::latelyLevel(), level) << "the level is not advanced";
    vx::Window::Get().OnBack.Raise();
    EXPECT_EQ(Paused(), nullptr) << "back on the home screen does nothing";
}

// The pause begins while the race runs at scale 1, and the tutorial freezes it only later. Giving
// back the remembered 1 on resume would let the race run on under the tutorial, so the later
// freeze has to win.
TEST_F(ScreenMotionTest, ATutorialThatFreezesTheRaceDuringThePauseKeepsItFrozenOnResume) {
    Race();
    TutorialsView* tutorial = UIManager::OpenWindow<TutorialsView>();
    tutorial->StartTutorials(Racer(GameStage::curInst.Get(), 0));
    PauseView* pause = PauseView::Open();
    ASSERT_NE(pause, nullptr);
    // The tutorial's delay must count real time, since game time stands still during the pause.
    // The extra 0.1 s is six frames of margin.
    RunReal(TutorialsView::EnterDelay + 0.1);
    ASSERT_GT(tutorial->group->alpha, 0.f) << "the tutorial came up while paused";
    pause->Resume();
    EXPECT_EQ(vx::Time::TimeScale(), 0.f) << "frozen until the tutorial's press";
}

TEST_F(ScreenMotionTest, AWindowFadesAndPopsInOnRealTimeAlsoWhileTheGameIsFrozen) {
    RaceWith(2, 1);
    // A transition driven by game time would stay at its first frame here, with alpha 0, and fail
    // the checks below.
    vx::Time::SetTimeScale(0.f);
    GameResultView* result = UIManager::OpenWindow<GameResultView>();
    auto* fade = result->Object()->GetComponent<WindowTransition>();
    auto* group = result->Object()->GetComponent<vx::CanvasGroup>();
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(fade->kind, WindowTransition::Kind::Pop) << "the result screen's own choice";
    // No frame has run since the window opened, so these are the starting values: fully
    // transparent and smaller than its final size. Starting opaque would flash the window for a
    // frame.
    EXPECT_EQ(group->alpha, 0.f);
    EXPECT_LT(result->GetTransform()->LocalScale().x, 1.f);
    RunReal(fade->duration / 2);
    EXPECT_GT(group->alpha, 0.f);
    EXPECT_LT(group->alpha, 1.f);
    // One and a half durations have passed by now. The end values are compared exactly, so the
    // transition has to land on 1 and not merely near it.
    RunReal(fade->duration);
    EXPECT_EQ(group->alpha, 1.f);
    EXPECT_EQ(result->GetTransform()->LocalScale().x, 1.f);
    EXPECT_FALSE(fade->Enabled()) << "done: it switches itself off";
}

// Works by counting vertices in three stages: the title alone, with the HUD, and with the pause
// window on top. The closed window's look must keep the third count while it fades and fall back
// to the second when it is gone.
TEST_F(ScreenMotionTest, AClosedWindowLeavesAFadingLookThatGoesOnRealTime) {
    vx::UiSystem& sys = vx::UiSystem::Get();
    vx::Time::SetTimeScale(0.f);
    UIManager::OpenWindow<TitleView>();
    Step();
    const size_t bare = sys.Build().Vertices().size();
    RaceWith(2, 1);
    UIManager::OpenWindow<GameUIView>();
    Step();
    const size_t withHud = sys.Build().Vertices().size();
    PauseView* pause = PauseView::Open();
    RunReal(0.5);
    const size_t withPause = sys.Build().Vertices().size();
    ASSERT_GT(withPause, withHud);
    pause->Resume();
    sys.Build();  // the frame of the close still draws the window; its look is taken
    Step();
    EXPECT_EQ(Paused(), nullptr);
    const vx::UiDrawList& fading = sys.Build();
    EXPECT_EQ(fading.Vertices().size(), withPause) << "the HUD and the pause window's last look";
    // The look fades: its vertices' alpha drops below the window's own.
    uint32_t maxAlpha = 0;
    // The fading look is drawn after the title and the HUD, so its vertices start at index
    // withHud. Alpha is the top byte of rgba: 0x80FFFFFF shifted right by 24 gives 128, which lies
    // between gone and opaque.
    for (size_t i = withHud; i < fading.Vertices().size(); ++i)
        maxAlpha = std::max(maxAlpha, fading.Vertices()[i].rgba >> 24);
    EXPECT_GT(maxAlpha, 0u);
    EXPECT_LT(maxAlpha, 255u);
    EXPECT_EQ(sys.FadingOut(), 1);
    // Frozen once more, so the rest of the fade runs on real time whatever scale the resume gave
    // back.
    vx::Time::SetTimeScale(0.f);
    RunReal(BaseView::CloseFadeTime + 0.05);
    EXPECT_EQ(sys.Build().Vertices().size(), withHud);
    EXPECT_EQ(sys.FadingOut(), 0);
    // Shows that the HUD draws something of its own; otherwise the counts above would prove
    // little.
    EXPECT_GT(withHud, bare);
}

TEST_F(ScreenMotionTest, CoinsFlyToTheCounterWhichCountsUpToTheNewAmount) {
    TitleView* title = UIManager::OpenWindow<TitleView>();
    UserData::Inst().Money(100);
    Step();
    vx::UiSystem::Get().Layout(540, 960);
    EXPECT_EQ(title->moneyText->text, "100") << "without a flight the counter shows a change at once";
    vx::Time::SetTimeScale(0.f);  // real time: the chest screen's coins fly while a tutorial freezes too
    // The flight has to start before the new amount is stored. That is what holds the counter at
    // 100 when 160 arrives; in the other order the text would jump at once, as it did for the
    // first 100.
    title->FlyCoins({270.f, 600.f}, 60);
    UserData::Inst().Money(160);
    EXPECT_EQ(title->moneyText->text, "100") << "the counter counts up instead of jumping";
    EXPECT_GT(title->CoinsInFlight(), 0);
    RunReal(TitleView::FlightTime / 2);
    EXPECT_GT(title->ShownMoney(), 100);
    EXPECT_LT(title->ShownMoney(), 160);
    // A whole flight plus one stagger for each possible flyer, so even the last coin to leave has
    // landed.
    RunReal(TitleView::FlightTime + TitleView::MaxFlyers * TitleView::FlightStagger);
    EXPECT_EQ(title->moneyText->text, "160");
    EXPECT_EQ(title->CoinsInFlight(), 0);
    UserData::Inst().Money(5000);
    EXPECT_EQ(title->moneyText->text, "5.00k");
}

TEST_F(ScreenMotionTest, AToastCentresItsTextAndGrowsToHoldALongOne) {
    vx::UiSystem& sys = vx::UiSystem::Get();
    struct Case {
        const char* text;
        bool grows;
    };
    for (const Case& c :
         {Case{"Not Enough Money", false},
          Case{"Pass The Previous Level To Unlock! Pass The Previous Level To Unlock!", true}}) {
        SCOPED_TRACE(c.text);
        QuickHintItem* toast = QuickHint::Inst()->AddContent(c.text);
        ASSERT_NE(toast, nullptr);
        Step();
        sys.Layout(540, 960);
        const vx::UiRect board = toast->Object()->GetComponent<vx::RectTransform>()->ScreenRect();
        vx::Text* label = toast->text.Get();
        const auto* lr = label->Object()->GetComponent<vx::RectTransform>();
        // Laid out in the label's own rectangle at scale 1, so the bounds read next are those of
        // the text itself and not of the box around it.
        label->Layout(lr->LocalRect(), 1.f);
        const vx::UiRect ink = label->LaidOutBounds();
        const glm::vec2 lo(lr->ToScreen() * glm::vec3(ink.min, 1.f)),
            hi(lr->ToScreen() * glm::vec3(ink.max, 1.f));
        // The transform may flip an axis, which would swap the two corners. Taking the smaller and
        // larger of each coordinate keeps min below max: corners at y 700 and 650 become 650 to
        // 700.
        const vx::UiRect text{glm::min(lo, hi), glm::max(lo, hi)};
        EXPECT_EQ(toast->height > 130.f, c.grows) << toast->height;
        // The long text has to wrap onto two lines or more; for the short one a single line is
        // enough.
        EXPECT_GT(label->LineCount(), c.grows ? 1 : 0);
        EXPECT_GE(text.min.x, board.min.x);
        EXPECT_LE(text.max.x, board.max.x);
        EXPECT_GE(text.min.y, board.min.y);
        EXPECT_LE(text.max.y, board.max.y);
        EXPECT_NEAR(text.Center().x, board.Center().x, 4.f) << "centred";
        EXPECT_NEAR(text.Center().y, board.Center().y, 12.f) << "centred";
        RunReal(3.0);  // gone before the next
    }
}

TEST_F(ScreenMotionTest, ACoinThePlayerPicksFliesToTheTitleBar) {
    TitleView* title = UIManager::OpenWindow<TitleView>();
    Race();
    // The picked coin's place is a point in the world and its flight runs on the screen, so a
    // camera has to be there to project it.
    vx::SceneObject* cam = vx::Engine::Get().CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform()->SetPosition({0.f, 3.f, -10.f});
    cam->AddComponent<vx::Camera>();
    vx::UiSystem::Get().Layout(540, 960);
    const Protagonist* player = GameStage::curInst->pList[0].Get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(title->CoinsInFlight(), 0);
    // Raised directly, so no coin has to lie on the track. The count is read with no frame
    // between, so the flight must start inside the event.
    Protagonist::CoinPicked.Raise(player->GetTransform()->Position());
    EXPECT_EQ(title->CoinsInFlight(), 1) << "one coin for the one picked up";
}

TEST_F(ScreenMotionTest, TheFinishCelebratesWithConfettiAndTheFinishTextUntilTheResultComes) {
    GameUIView* hud = Race();
    ASSERT_NE(hud, nullptr);
    GameStage::curInst->GameSuccess();
    FinishView* finish = ui->FindWindow<FinishView>();
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(BaseView::Find<vx::Text>(finish->GetTransform(), "Banner/@finish")->text, "FINISH");
    EXPECT_EQ(finish->Pieces(), size_t(FinishView::PieceCount));
    // The reference turns false when the window is destroyed, which the raw pointer cannot tell.
    // After the steps below only this one may be asked.
    vx::Ref<FinishView> held(finish);
    Step(60 * 2 + 5);
    EXPECT_NE(ui->GetOpenWindow<GameResultView>(false), nullptr);
    EXPECT_TRUE(held) << "still fading out as the result comes in";
    Step(60);
    EXPECT_FALSE(held);
}

}  // namespace
