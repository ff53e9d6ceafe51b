/*
 * Checks the window manager against small templates written to a test asset folder, then checks
 * that the game's own window classes open without logging errors. The first fixture writes a UI
 * root and two probe windows, and its tests open, find, close, localize, shift and fade through
 * the UIManager that SetUp stores. The second fixture writes no templates and opens each window
 * through a shared helper. UI state, screen size and time scale outlive a single test, so the
 * fixtures reset what their tests touch.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/AssetDirFixture.h"
#include "ui/UIManager.h"

/// A window with nothing of its own, for the manager's rules.
class ProbeView : public BaseView {
public:
    static constexpr const char* ClassName = "ProbeView";
};
VX_REGISTER_COMPONENT(ProbeView, "ProbeView");

/// A window class deriving from ProbeView: found by FindWindow<ProbeView>, never by GetOpenWindow.
class ProbeSubView : public ProbeView {
public:
    // Hides the inherited constant; without it ProbeSubView::ClassName would still read
    // "ProbeView".
    static constexpr const char* ClassName = "ProbeSubView";
};
VX_REGISTER_COMPONENT(ProbeSubView, "ProbeSubView");

namespace {

class WindowManagerTest : public vxtest::AssetDirTest {
protected:
    WindowManagerTest() : AssetDirTest("windows") {}
    // The order matters: old UI state is dropped first, and the templates are on disk before
    // GetInst runs, because the UIManager component is itself part of the UIRoot template.
    void SetUp() override {
        AssetDirTest::SetUp();
        vx::UiSystem::Get().Reset();
        WriteFile("UI/Prefab/UIRoot.json", R"({
          "name": "UIRoot",
          "components": [ { "type": "RectTransform" }, { "type": "Canvas" }, { "type": "UIManager" } ],
          "children": [
            { "name": "UICamera", "components": [ { "type": "UiCamera" } ] },
            { "name": "#UpLayer", "children": [
              { "name": "WindowRoot", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ] },
              { "name": "Transition", "active": false, "components": [ { "type": "RectTransform" }, { "type": "Image", "color": [0, 0, 0, 0] } ] }
            ] }
          ] })");
        // This is a printf format whose two %s both take the class name, so a literal percent sign
        // added here must be doubled. The children cover a label with a known key, one under an
        // inactive parent and one with an unknown key.
        const char* view = R"({
          "name": "%s",
          "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }, { "type": "%s" } ],
          "children": [
            { "name": "@level", "components": [ { "type": "Text", "text": "authored" } ] },
            { "name": "Hidden", "active": false, "children": [ { "name": "@TopToStart", "components": [ { "type": "Text" } ] } ] },
            { "name": "@NoSuchKey", "components": [ { "type": "Text", "text": "kept" } ] }
          ] })";
        for (const char* cls : {"ProbeView", "ProbeSubView"}) {
            // A template that grows past 1023 characters would be cut off by snprintf and written
            // as incomplete JSON.
            char buf[1024];
            std::snprintf(buf, sizeof buf, view, cls, cls);
            WriteFile(std::string("UI/Prefab/") + cls + ".json", buf);
        }
        ui = UIManager::GetInst();
    }
    void TearDown() override {
        vx::UiSystem::Get().Reset();
        vx::Screen::SetSize(540, 960);
        vx::Time::SetTimeScale(1.f);
        AssetDirTest::TearDown();
    }
    // The result is dereferenced directly, so the path must lead to a child that holds a Text.
    static std::string Label(BaseView* v, const char* path) {
        return BaseView::Find<vx::Text>(v->GetTransform(), path)->text;
    }
    UIManager* ui = nullptr;
};

TEST_F(WindowManagerTest, TwoOpensOfOneClassOpenTwoAndTheEarlierIsActedOn) {
    ProbeView* a = UIManager::OpenWindow<ProbeView>();
    ProbeView* b = UIManager::OpenWindow<ProbeView>();
    ASSERT_NE(a, b);
    EXPECT_EQ(ui->viewList.size(), 2u);
    EXPECT_EQ(ui->GetOpenWindow<ProbeView>(), a);
    EXPECT_TRUE(ui->CloseOpenedWindow<ProbeView>());
    // The close is judged one frame later, so the test does not require the window to leave the
    // list at once.
    Step();
    EXPECT_EQ(ui->GetOpenWindow<ProbeView>(), b);
    EXPECT_EQ(ui->viewList.size(), 1u);
}

TEST_F(WindowManagerTest, ClosingTheOnlyWindowMakesALaterCloseReturnFalse) {
    UIManager::OpenWindow<ProbeView>();
    EXPECT_TRUE(ui->CloseOpenedWindow<ProbeView>());
    Step();
    EXPECT_FALSE(ui->CloseOpenedWindow<ProbeView>());
    EXPECT_FALSE(ui->CloseOpenedWindow<ProbeSubView>()) << "a class never opened";
}

TEST_F(WindowManagerTest, SceneContentWindowsAreFoundWhenActiveAndClassesMatchExactly) {
    vx::SceneObject* content = Make("HomeLike", ui->windowRoot.Get());
    ProbeView* placed = content->AddComponent<ProbeView>();
    EXPECT_EQ(ui->GetOpenWindow<ProbeView>(false), placed);
    content->SetActive(false);
    EXPECT_EQ(ui->GetOpenWindow<ProbeView>(false), nullptr);
    // Active again, so FindWindow below has two candidates, the placed ProbeView and the opened
    // subclass, and its choice shows the order.
    content->SetActive(true);
    ProbeSubView* sub = UIManager::OpenWindow<ProbeSubView>();
    EXPECT_EQ(ui->GetOpenWindow<ProbeSubView>(), sub);
    EXPECT_EQ(ui->FindWindow<ProbeView>(), sub) << "the later one in depth-first order, subclasses included";
    EXPECT_EQ(ui->viewList.size(), 1u) << "scene content is never in the list";
}

TEST_F(WindowManagerTest, OpeningLocalizesEveryAtLabelWithoutFormatting) {
    // Must exist before the window opens, or the error for the unknown key would not be counted.
    vx::LogCapture log;
    ProbeView* v = UIManager::OpenWindow<ProbeView>();
    EXPECT_EQ(Label(v, "@level"), "LEVEL {0}");
    EXPECT_EQ(Label(v, "Hidden/@TopToStart"), "TAP TO START") << "inactive labels too";
    EXPECT_EQ(Label(v, "@NoSuchKey"), "kept");
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "@NoSuchKey"), 1);
}

// With a width of 1080 the limit is 1080 * 2.1 = 2268: 2280 is above it and shifts, 2268 is
// exactly on it and does not, and 2160 is a plain 2:1.
struct TallCase {
    int height;
    bool shifted;
};
class TallScreens : public WindowManagerTest, public ::testing::WithParamInterface<TallCase> {};

TEST_P(TallScreens, OnlyScreensTallerThan2To1Point1ShiftTheWindow) {
    vx::Screen::SetSize(1080, GetParam().height);
    ProbeView* v = UIManager::OpenWindow<ProbeView>();
    v->OpeniPhoneX();
    auto* rt = v->Object()->GetComponent<vx::RectTransform>();
    // The template stretches the window with zero offsets, so -88 lowers only the top edge while
    // the bottom stays put.
    EXPECT_EQ(rt->OffsetMax(), GetParam().shifted ? glm::vec2(0, -88) : glm::vec2(0, 0));
    EXPECT_EQ(rt->OffsetMin(), glm::vec2(0, 0));
}
INSTANTIATE_TEST_SUITE_P(Heights, TallScreens,
                         ::testing::Values(TallCase{2280, true}, TallCase{2268, false},
                                           TallCase{2160, false}),
                         [](const auto& info) {
                             // GoogleTest needs unique suffixes of letters, digits and
                             // underscores, for example "1080x2280_Shifted".
                             return "1080x" + std::to_string(info.param.height) +
                                    (info.param.shifted ? "_Shifted" : "_Kept");
                         });

TEST_F(WindowManagerTest, ShowBlackPausesUntilTheScreenIsBlackThenRunsTheActionsInOrder) {
    std::vector<std::string> calls;
    ui->ShowBlack([&] { calls.push_back("call"); }, [&] { calls.push_back("start"); },
                  [&] { calls.push_back("end"); });
    EXPECT_EQ(vx::Time::TimeScale(), 0.f);
    Step(18);  // 0.3 s of real time: still fading in
    EXPECT_EQ(vx::Time::TimeScale(), 0.f);
    EXPECT_TRUE(calls.empty());
    // 18 + 6 = 24 frames at 60 a second make 0.4 s. The fade has to advance on real time, since
    // the scale of 0 would otherwise hold it forever.
    Step(6);  // past 0.35 s
    EXPECT_EQ(vx::Time::TimeScale(), 1.f);
    EXPECT_EQ(calls, std::vector<std::string>{"call"});
    Step(60);
    EXPECT_EQ(calls, (std::vector<std::string>{"call", "start", "end"}));
    EXPECT_FALSE(ui->transitionImage->Object()->ActiveSelf());
}

}  // namespace

#include "ui/GameResultView.h"
#include "ui/GameUIView.h"
#include "ui/GiftView.h"
#include "ui/HomeView.h"
#include "ui/QuickHint.h"
#include "ui/TutorialsView.h"

namespace {

class ShippedWindowsTest : public vxtest::EngineTest {
protected:
    // The UI is reset before the base class tears down, as in the fixture above.
    void TearDown() override {
        vx::UiSystem::Get().Reset();
        EngineTest::TearDown();
    }
};

// The capture is local, so errors count against one window only. The checks are non-fatal: a
// window that throws leaves w null, fails with its class name, and the remaining windows are still
// tried.
template <class T>
void ExpectOpens() {
    vx::LogCapture log;
    T* w = nullptr;
    EXPECT_NO_THROW(w = UIManager::OpenWindow<T>()) << T::ClassName;
    EXPECT_NE(w, nullptr) << T::ClassName;
    EXPECT_EQ(log.Count(vx::LogLevel::Error), 0) << T::ClassName;
}

TEST_F(ShippedWindowsTest, EveryWindowTemplateOpensWithoutAContentError) {
    // Creates the manager outside any capture, so errors from building the root are not blamed on
    // HomeView.
    UIManager::GetInst();
    ExpectOpens<HomeView>();
    ExpectOpens<GameUIView>();
    ExpectOpens<GameResultView>();
    ExpectOpens<GiftView>();
    ExpectOpens<TutorialsView>();
    ExpectOpens<QuickHint>();
}

}  // namespace
