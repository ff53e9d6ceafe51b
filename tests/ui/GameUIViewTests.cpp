#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCamera.h"
#include "platform/ui/UiSystem.h"
#include "platform/vcam/CameraBlender.h"
#include "platform/vcam/VirtualCamera.h"
#include "tests/race/RaceFixture.h"
#include "ui/GameUIView.h"
#include "ui/RacerMarker.h"

namespace {

/// The shipped HUD and UI root over the tiny race world, seen by a camera behind the start line.
class GameUIViewTest : public vxtest::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        // copy_file creates no directories, so the UI and UI/Prefab folders must already exist
        // under dir/assets once the base set-up has run.
        for (const char* rel :
             {"UI/Prefab/UIRoot.json", "UI/Prefab/GameUIView.json", "UI/Atlas.json", "UI/Atlas.png"})
            std::filesystem::copy_file(oldRoot / rel, dir / "assets" / rel,
                                       std::filesystem::copy_options::overwrite_existing);
        vx::UiSystem::Get().Reset();
        vx::Screen::SetSize(540, 960);
        vx::SceneObject* c = Make("Main Camera");
        c->SetTag("MainCamera");
        c->GetTransform()->SetPosition({0.f, 3.f, -10.f});
        cam = c->AddComponent<vx::Camera>();
    }
    void TearDown() override {
        vx::UiSystem::Get().Reset();
        RaceTest::TearDown();
    }
    /// A stage of four slots (the player alone while the tutorial is not done) with the HUD open and past
    /// its first frame; the racers stand on their slots.
    GameUIView* StartRace(bool tutorialDone) {
        // The flag has to be in place before the stage is built, because the number of racers
        // depends on it.
        if (tutorialDone) UserData::Tutorials(true);  // the setter only ever marks it done
        WriteStage("1001");
        stage = MakeStage();
        GameUIView* hud = UIManager::OpenWindow<GameUIView>();
        Step();
        vx::UiSystem::Get().Layout(vx::Screen::Width(), vx::Screen::Height());
        return hud;
    }
    /// Screen pixel of a laid-out rectangle's pivot.
    static glm::vec2 PivotOnScreen(const vx::RectTransform& r) {
        // Multiplying by (0, 0, 1) keeps just the translation of the 2D transform, which is where
        // the rectangle's local origin, its pivot, lands on screen.
        return glm::vec2(r.ToScreen() * glm::vec3(0, 0, 1));
    }
    static glm::vec2 Screen(const glm::vec3& p) {
        return glm::vec2(vx::Camera::Main()->WorldToScreenPoint(p));
    }
    static std::string Label(GameUIView* hud, const char* path) {
        // The path is relative to the HUD root and must name an existing Text, as the result is
        // dereferenced at once.
        return BaseView::Find<vx::Text>(hud->GetTransform(), path)->text;
    }
    vx::Camera* cam = nullptr;
    // Null until StartRace has run.
    GameStage* stage = nullptr;
};

TEST_F(GameUIViewTest, ShowsTheRankWithItsSuffix) {
    GameUIView* hud = StartRace(true);
    struct Case {
        int rank;
        const char* number;
        const char* suffix;
    };
    for (const Case& c :
         {Case{2, "2", "nd"}, Case{1, "1", "st"}, Case{3, "3", "rd"}, Case{4, "4", "th"}, Case{5, "5", ""}}) {
        vx::LogCapture log;
        Racer(stage, 0).Data().rank = c.rank;
        hud->OnFrame();
        EXPECT_EQ(hud->rankNum->text, c.number);
        EXPECT_EQ(hud->rankStrText->text, c.suffix) << c.rank;
        EXPECT_EQ(log.Count(vx::LogLevel::Error, "rank_"), c.rank == 5 ? 1 : 0)
            << "only a rank without a row";
    }
    EXPECT_EQ(Label(hud, "LevelNum/Text"), "LEVEL 1");
}

TEST_F(GameUIViewTest, TheBarFollowsThePlayersDistanceAndStaysFullPastTheFinish) {
    GameUIView* hud = StartRace(false);
    EXPECT_TRUE(hud->playerNames.empty()) << "a race alone has no name tags";
    EXPECT_EQ(hud->progress->fillAmount, 0.f);
    // The pairs imply a course of 300 units: 75 / 300 = 0.25 and 150 / 300 = 0.5, while 420 / 300
    // = 1.4 has to be held at 1.
    for (const auto& [run, fill] : {std::pair{75.f, 0.25f}, std::pair{150.f, 0.5f}, std::pair{420.f, 1.f}}) {
        Racer(stage, 0).GetTransform()->SetPosition({0.f, 0.05f, hud->startPos + run});
        hud->OnFrame();
        EXPECT_FLOAT_EQ(hud->progress->fillAmount, fill) << run;
    }
}

TEST_F(GameUIViewTest, EachRivalsTagSitsOverItsHeadOnScreen) {
    GameUIView* hud = StartRace(true);
    ASSERT_EQ(hud->playerNames.size(), stage->pList.size() - 1);
    hud->OnLateFrame();
    hud->OnFrame();
    vx::UiSystem::Get().Layout(540, 960);
    for (size_t i = 0; i < hud->playerNames.size(); ++i) {
        const Protagonist& rival = Racer(stage, int(i) + 1);
        vx::Transform* tag = hud->playerNames[i].Get();
        EXPECT_TRUE(tag->Object()->ActiveSelf());
        EXPECT_EQ(BaseView::Find<vx::Text>(tag, "Text")->text, rival.Data().name);
        EXPECT_EQ(BaseView::Find<vx::Image>(tag, "Image")->color, rival.Data().color);
        const glm::vec2 head = Screen(rival.GetTransform()->Position() + glm::vec3(0, 2.6f, 0));
        const glm::vec2 at = PivotOnScreen(*tag->Object()->GetComponent<vx::RectTransform>());
        EXPECT_NEAR(at.x, head.x, 0.01f);
        EXPECT_NEAR(at.y, head.y, 0.01f);
    }
}

TEST_F(GameUIViewTest, ATagOverARivalAtTheScreenEdgeStaysWholeInsideTheSafeArea) {
    struct Case {
        int width, height;
        glm::vec2 head;  ///< where the rival's head point is on screen, pixels from the top left
        const char* what;
    };
    const Case cases[] = {
        // the tall screens last: a window clears the notch for good
        {540, 960, {3.f, 480.f}, "left edge"},
        {540, 960, {537.f, 480.f}, "right edge"},
        {540, 960, {270.f, 2.f}, "top edge"},
        {540, 1170, {3.f, 585.f}, "left edge, tall"},
        {540, 1170, {537.f, 585.f}, "right edge, tall"},
        {540, 1170, {270.f, 20.f}, "under the notch"},
        {540, 1170, {535.f, 1168.f}, "bottom corner"},
    };
    vx::Screen::SetSize(540, 960);
    GameUIView* hud = StartRace(true);
    for (const Case& c : cases) {
        vx::Screen::SetSize(c.width, c.height);
        hud->OpeniPhoneX();  // the window clears the notch of the screen it opens on
        glm::vec3 origin, dir;
        cam->ScreenPointToRay(c.head.x, c.head.y, origin, dir);
        Racer(stage, 1).GetTransform()->SetPosition(origin + dir * 12.f - glm::vec3(0, 2.6f, 0));
        hud->OnLateFrame();
        vx::UiSystem::Get().Layout(c.width, c.height);
        auto* tag = hud->playerNames[0]->Object()->GetComponent<vx::RectTransform>();
        ASSERT_TRUE(tag->Object()->ActiveSelf()) << c.what << ": the head is on screen";
        // Canvas units are half a pixel at 540 wide; a tall screen loses 88 units at the top to the notch.
        const float margin = GameUIView::PopupMargin * 0.5f;
        const float top = (c.height * 1.f / c.width > 2.1f ? 44.f : 0.f) + margin;
        const vx::UiRect r = tag->ScreenRect();
        EXPECT_GE(r.min.x, margin - 0.01f) << c.what;
        EXPECT_LE(r.max.x, c.width - margin + 0.01f) << c.what;
        EXPECT_GE(r.min.y, top - 0.01f) << c.what;
        EXPECT_LE(r.max.y, c.height - margin + 0.01f) << c.what;
        // Slid no further than it takes: it still touches the edge it was pushed off.
        const float gap = std::min(
            {r.min.x - margin, c.width - margin - r.max.x, r.min.y - top, c.height - margin - r.max.y});
        EXPECT_NEAR(gap, 0.f, 0.01f) << c.what;
    }
}

TEST_F(GameUIViewTest, TagsFollowTheCameraOfTheFrameTheyAreDrawnIn) {
    // The race camera as the game has it: a blender on the main camera shows a virtual camera that moves.
    cam->Object()->AddComponent<vx::CameraBlender>()->defaultBlend = vx::BlendStyle::Cut;
    vx::SceneObject* v = Make("Follow Camera");
    v->GetTransform()->SetPosition({0.f, 3.f, -14.f});
    v->AddComponent<vx::VirtualCamera>();
    GameUIView* hud = StartRace(true);
    for (int frame = 0; frame < 8; ++frame) {
        // Sideways and back, a different amount each frame, so a tag a frame late is off; the rivals stay
        // clear of the screen's edges.
        v->GetTransform()->SetPosition({0.3f * float(frame % 3 - 1), 3.f, -14.f - 0.25f * float(frame)});
        Step();
        ASSERT_EQ(cam->GetTransform()->Position(), v->GetTransform()->Position()) << "the blender cut to it";
        vx::UiSystem::Get().Layout(540, 960);
        for (size_t i = 0; i < hud->playerNames.size(); ++i) {
            const glm::vec2 head =
                Screen(Racer(stage, int(i) + 1).GetTransform()->Position() + glm::vec3(0, 2.6f, 0));
            const glm::vec2 at =
                PivotOnScreen(*hud->playerNames[i]->Object()->GetComponent<vx::RectTransform>());
            EXPECT_NEAR(at.x, head.x, 0.01f) << "frame " << frame << " tag " << i;
            // A tag that would cover the player's marker or another tag slides down below it, never up.
            const float tagHeight =
                hud->playerNames[i]->Object()->GetComponent<vx::RectTransform>()->ScreenRect().Size().y;
            EXPECT_GE(at.y, head.y - 0.01f) << "frame " << frame << " tag " << i;
            EXPECT_LE(at.y, head.y + 2.f * tagHeight + 0.01f) << "frame " << frame << " tag " << i;
        }
    }
}

TEST_F(GameUIViewTest, TagsThePlayersMarkerAndTheCoinPopupNeverCoverEachOtherOrThePills) {
    GameUIView* hud = StartRace(true);
    hud->ShowAddMoney();
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        vx::UiSystem::Get().Layout(540, 960);
        std::vector<std::pair<std::string, vx::UiRect>> shown;
        auto add = [&](const vx::Transform* t) {
            if (t && t->Object()->ActiveInHierarchy())
                shown.emplace_back(t->Object()->Path(),
                                   t->Object()->GetComponent<vx::RectTransform>()->ScreenRect());
        };
        for (const auto& tag : hud->playerNames) add(tag.Get());
        add(hud->addMoneyTrans->GetTransform());
        add(hud->playerMark ? hud->playerMark->GetTransform() : nullptr);
        for (const char* pill : {"LevelNum", "Progress", "RankNum", "PerfectJump", "PauseBtn"})
            add(BaseView::Find<vx::RectTransform>(hud->GetTransform(), pill)->GetTransform());
        ASSERT_GE(shown.size(), 5u);
        // The marker stands over the player's head, slid at most down, never sideways.
        ASSERT_TRUE(hud->playerMark &&
                    hud->playerMark->Object()->GetTransform()->GetChild(0)->Object()->ActiveSelf());
        const glm::vec2 head =
            Screen(Racer(stage, 0).GetTransform()->Position() + glm::vec3(0, hud->playerMark->height, 0));
        EXPECT_NEAR(PivotOnScreen(*hud->playerMark->Object()->GetComponent<vx::RectTransform>()).x, head.x,
                    0.01f);
        for (size_t a = 0; a < shown.size(); ++a)
            for (size_t b = a + 1; b < shown.size(); ++b) {
                const vx::UiRect &p = shown[a].second, &q = shown[b].second;
                EXPECT_FALSE(p.min.x < q.max.x && q.min.x < p.max.x && p.min.y < q.max.y && q.min.y < p.max.y)
                    << "frame " << frame << ": " << shown[a].first << " covers " << shown[b].first;
            }
    }
}

TEST_F(GameUIViewTest, ATagHidesBehindTheCameraAndWithItsRivalAndComesBack) {
    GameUIView* hud = StartRace(true);
    struct Case {
        const char* what;
        void (*hide)(vx::Transform* camera, vx::SceneObject* rival, bool hidden);
    };
    const Case cases[] = {
        {"behind the camera",
         [](vx::Transform* camera, vx::SceneObject*, bool hidden) {
             camera->SetPosition({0.f, 3.f, hidden ? 5.f : -10.f});
         }},
        {"rival switched off",
         [](vx::Transform*, vx::SceneObject* rival, bool hidden) { rival->SetActive(!hidden); }},
    };
    for (const Case& c : cases) {
        for (bool hidden : {true, false}) {
            c.hide(cam->GetTransform(), Racer(stage, 1).Object(), hidden);
            hud->OnLateFrame();
            hud->OnFrame();
            EXPECT_EQ(hud->playerNames[0]->Object()->ActiveSelf(), !hidden) << c.what;
        }
    }
}

TEST_F(GameUIViewTest, ClearedVaultsPopTheCoinsAndCountTheStreakUntilThePoleIsLost) {
    GameUIView* hud = StartRace(false);
    vx::SceneObject* coins = hud->addMoneyTrans->Object();
    vx::SceneObject* streak = hud->perfectJumpTrans->Object();
    EXPECT_EQ(Label(hud, "AddMoney/Text"), "+55");
    EXPECT_FALSE(coins->ActiveSelf());
    // The bars fall at 0, 0.5 and 1.0 s and the loop ends at 1.5 s. The coins' check after a
    // further 1.6 s is then at 3.1 s, and the streak's last check at 5.1 s, just past 1.0 + 4.
    for (const char* shown : {"1", "2", "3"}) {  // bars 0.5 s apart
        hud->ShowAddMoney();
        EXPECT_EQ(hud->perfectText->text, shown);
        EXPECT_TRUE(streak->ActiveSelf());
        Run(0.5);
    }
    EXPECT_TRUE(coins->ActiveSelf());
    vx::UiSystem::Get().Layout(540, 960);
    // The popup is placed from a world point 4 units to the side of the player and 2 above, so it
    // is compared after projection.
    const glm::vec2 beside = Screen(Racer(stage, 0).GetTransform()->Position() + glm::vec3(4, 2, 0));
    EXPECT_NEAR(PivotOnScreen(*hud->addMoneyTrans).x, beside.x, 0.01f);
    EXPECT_NEAR(PivotOnScreen(*hud->addMoneyTrans).y, beside.y, 0.01f);
    Run(1.6);  // 3 s after the first bar its hide cuts the later popups short; the streak stays 4 s
    EXPECT_FALSE(coins->ActiveSelf());
    EXPECT_TRUE(streak->ActiveSelf());
    // Failing resets the counter but leaves the label alone, which is why the next cleared bar
    // shows 1 and not 4.
    hud->FailVault();
    EXPECT_EQ(hud->passCount, 0);
    EXPECT_EQ(hud->perfectText->text, "3") << "losing the pole changes nothing on screen";
    Run(2.0);  // 4 s after the last bar
    EXPECT_FALSE(streak->ActiveSelf());
    hud->ShowAddMoney();
    EXPECT_EQ(hud->perfectText->text, "1");
    EXPECT_TRUE(streak->ActiveSelf());
}

}  // namespace
