/*
 * Checks UI layout, hit testing, event routing and batching. The shared fixture builds a canvas
 * with a full-screen touch hub at the back; tests add widgets in front of it, send pointer events
 * through UiSystem and read counters that the click callbacks raise. On the fixture's 540 x 960
 * screen one pixel is two canvas units, and events count y down while the canvas counts it up.
 * UiSystem and the screen size are global, so both are set again around each test. Later sections
 * reuse the fixture for toggles, scrolling, tweens, masks and the batches of the built draw list.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Input.h"
#include "platform/ui/PointerEventHub.h"
#include "platform/ui/RaycastArea.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/EngineFixture.h"

namespace {

using vx::PointerEvent;
using vx::PointerType;

/// A canvas at the reference resolution 1080 x 1920 matched by width, with a full-screen touch hub at the
/// back (as the UI root has) and helpers to add widgets in front of it.
class UiTest : public vxtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        vx::UiSystem::Get().Reset();
        vx::Screen::SetSize(540, 960);
        root = Make("UI");
        root->AddComponent<vx::RectTransform>();
        canvas = root->AddComponent<vx::Canvas>();
        // Made first, so it is the earliest sibling and lies behind the widgets added later; it
        // gets the taps that nothing in front catches.
        vx::SceneObject* touch = Widget("TouchPanel", root, {0, 0}, {1, 1}, {0, 0});
        touch->AddComponent<vx::RaycastArea>();
        hub = touch->AddComponent<vx::PointerEventHub>();
        hub->onClick.Add([this](const PointerEvent&, vx::PointerEventHub&) { ++hubClicks; });
    }
    void TearDown() override {
        vx::UiSystem::Get().Reset();
        vx::Screen::SetSize(540, 960);
        EngineTest::TearDown();
    }
    // Equal anchors make `size` the widget's real size. Anchors {0, 0} to {1, 1} stretch it with
    // the parent, and `size` is then added to the parent's, so {0, 0} fills it exactly. `pos`
    // places the pivot, by default the centre, relative to the anchor.
    vx::SceneObject* Widget(const char* name, vx::SceneObject* parent, glm::vec2 anchorMin,
                            glm::vec2 anchorMax, glm::vec2 size, glm::vec2 pos = {0, 0},
                            glm::vec2 pivot = {0.5f, 0.5f}) {
        vx::SceneObject* o = Make(name, parent->GetTransform());
        auto* rt = o->AddComponent<vx::RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->sizeDelta = size;
        rt->anchoredPosition = pos;
        rt->pivot = pivot;
        return o;
    }
    /// A 200 x 100 button centred on the canvas point `pos` (from the lower-left corner).
    vx::Button* MakeButton(const char* name, glm::vec2 pos, vx::SceneObject* parent = nullptr) {
        vx::SceneObject* o = Widget(name, parent ? parent : root, {0, 0}, {0, 0}, {200, 100}, pos);
        o->AddComponent<vx::RaycastArea>();
        auto* b = o->AddComponent<vx::Button>();
        b->onClick.Add([this] { ++buttonClicks; }, b);
        return b;
    }
    // Click is an event of its own, so a full tap sends all three at one point. x and y are screen
    // pixels, y down.
    static void Tap(float x, float y) {
        for (PointerType t : {PointerType::Press, PointerType::Release, PointerType::Click})
            vx::UiSystem::Get().Route(PointerEvent{t, x, y, {}});
    }
    vx::SceneObject* root = nullptr;
    vx::Canvas* canvas = nullptr;
    vx::PointerEventHub* hub = nullptr;
    int hubClicks = 0;
    int buttonClicks = 0;
};

struct ScreenCase {
    int width, height;
};

class UiScreens : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(UiScreens, CornerButtonsKeepTheirMarginAndStretchedPanelsFill) {
    const ScreenCase sc = GetParam();
    vx::Screen::SetSize(sc.width, sc.height);
    // Anchor and pivot both sit at the top-right corner, so {-40, -40} is the gap to the right and
    // top edges. At 768 x 1024 the scale is 0.711: the right edge lands at 768 - 28.4 = 739.6, and
    // the top edge, min.y since screen y runs down, at 28.4.
    auto* corner = Widget("Corner", root, {1, 1}, {1, 1}, {200, 100}, {-40, -40}, {1, 1})
                       ->GetComponent<vx::RectTransform>();
    auto* panel = Widget("Panel", root, {0, 0}, {1, 1}, {0, 0})->GetComponent<vx::RectTransform>();
    vx::UiSystem::Get().Layout(sc.width, sc.height);

    const float s = float(sc.width) / 1080.f;  // matched by width
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), s);
    const vx::UiRect c = corner->ScreenRect();
    EXPECT_NEAR(c.max.x, sc.width - 40 * s, 1e-3);
    EXPECT_NEAR(c.min.y, 40 * s, 1e-3);
    EXPECT_NEAR(c.Size().x, 200 * s, 1e-3);
    EXPECT_NEAR(c.Size().y, 100 * s, 1e-3);
    const vx::UiRect p = panel->ScreenRect();
    EXPECT_NEAR(p.min.x, 0, 1e-3);
    EXPECT_NEAR(p.min.y, 0, 1e-3);
    EXPECT_NEAR(p.max.x, sc.width, 1e-3);
    EXPECT_NEAR(p.max.y, sc.height, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Phones, UiScreens, ::testing::Values(ScreenCase{540, 960}, ScreenCase{540, 1170}, ScreenCase{768, 1024}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores here and wants unique names, hence
        // "540x960".
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

TEST_F(UiTest, MatchByHeightBlendsInLogSpace) {
    // sqrt(0.5 * 0.609) is 0.552, where a plain average would give 0.555; the tolerance of 1e-5
    // tells them apart.
    canvas->matchWidthOrHeight = 0.5f;
    // Width fit 0.5, height fit 0.5 * 1170 / 960: the middle in log space is their geometric mean.
    EXPECT_NEAR(canvas->ScaleFor(540, 1170), std::sqrt(0.5f * (1170.f / 1920.f)), 1e-5);
}

TEST_F(UiTest, AButtonCatchesItsTapAndTheTouchHubGetsTheRest) {
    // The button spans screen x 220..320 and y 735..785, so the second tap, at y 200, misses it.
    MakeButton("Start", {540, 400});  // canvas (540, 400) is screen (270, 960 - 200) at scale 0.5
    Tap(270, 760);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(hubClicks, 0);
    Tap(270, 200);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(hubClicks, 1);
}

TEST_F(UiTest, ReleaseOutsideThePressedButtonIsNoClick) {
    MakeButton("Start", {540, 400});
    vx::UiSystem::Get().Route({PointerType::Press, 270, 760, {}});
    vx::UiSystem::Get().Route({PointerType::Release, 270, 100, {}});
    // The press landed on the button and the click on the hub, so neither counts it: a click needs
    // its press on the same target.
    vx::UiSystem::Get().Route({PointerType::Click, 270, 100, {}});
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_EQ(hubClicks, 0);
}

TEST_F(UiTest, DisabledButtonsAndGroupsSwallowOnlyWhatTheyShould) {
    vx::Button* b = MakeButton("Start", {540, 400});
    b->interactable = false;
    Tap(270, 760);
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_EQ(hubClicks, 0) << "a disabled button still covers what lies behind it";

    // The counters are not cleared between the cases, so an unchanged value means that the tap
    // reached neither callback.
    b->interactable = true;
    auto* group = b->Object()->AddComponent<vx::CanvasGroup>();
    group->interactable = false;
    Tap(270, 760);
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_EQ(hubClicks, 0);

    group->interactable = true;
    group->blocksRaycasts = false;
    Tap(270, 760);
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_EQ(hubClicks, 1) << "a group that blocks no raycasts lets the tap through";
}

TEST_F(UiTest, LaterSiblingsDrawAboveAndAreHitFirst) {
    MakeButton("Under", {540, 400});
    // The cover has a raycast area but no handler: being hit is enough to keep the tap from what
    // lies behind.
    vx::SceneObject* cover = Widget("Cover", root, {0, 0}, {1, 1}, {0, 0});
    cover->AddComponent<vx::RaycastArea>();
    Tap(270, 760);
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_EQ(hubClicks, 0);
    EXPECT_EQ(vx::UiSystem::Get().HitTest({270, 760}), cover->GetComponent<vx::RaycastArea>());
}

TEST_F(UiTest, ScriptedClicksPressOnlyWhatAFingerCould) {
    vx::Button* b = MakeButton("Start", {540, 400});
    // The path names the target. The position 0, 0 lies outside the button, so a press can only
    // come from the path.
    auto click = [](const char* path) {
        vx::UiSystem::Get().Route(PointerEvent{PointerType::Click, 0, 0, path});
    };

    click("UI/Start");
    EXPECT_EQ(buttonClicks, 1);

    // Capturing starts after the accepted click, so the four warnings counted below belong to the
    // four refused ones: inactive, off the screen, covered, and no such object.
    vx::LogCapture log;
    b->Object()->SetActive(false);
    click("UI/Start");
    b->Object()->SetActive(true);
    b->GetComponent<vx::RectTransform>()->anchoredPosition = {540, -400};  // below the screen
    click("UI/Start");
    // Back on the screen first, so that the cover is the only reason for the next refusal.
    b->GetComponent<vx::RectTransform>()->anchoredPosition = {540, 400};
    Widget("Cover", root, {0, 0}, {1, 1}, {0, 0})->AddComponent<vx::RaycastArea>();
    click("UI/Start");
    click("UI/Nothing");
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(hubClicks, 0);
    EXPECT_EQ(log.Count(vx::LogLevel::Warn, "click on UI/"), 4);
    EXPECT_TRUE(log.Contains("hidden behind UI/Cover"));
    EXPECT_TRUE(log.Contains("off the screen"));
}

/// Records the drag events it gets.
class DragProbe : public vx::Component, public vx::PointerHandler {
public:
    // Click is in the mask so that a count of zero in the test below means the drag suppressed the
    // click, not that the probe could not receive it.
    unsigned PointerMask() const override { return Drag | Click; }
    void OnBeginDrag(const PointerEvent&) override { ++begins; }
    void OnDrag(const PointerEvent&, const glm::vec2& d) override { moved += d; }
    void OnEndDrag(const PointerEvent&) override { ++ends; }
    void OnPointerClick(const PointerEvent&) override { ++clicks; }
    int begins = 0, ends = 0, clicks = 0;
    glm::vec2 moved{0.f};
};

TEST_F(UiTest, ADragPastTheThresholdGoesToTheDragHandlerAndIsNoClick) {
    vx::SceneObject* list = Widget("List", root, {0, 0}, {1, 1}, {0, 0});
    list->AddComponent<vx::RaycastArea>();
    auto* probe = list->AddComponent<DragProbe>();
    auto& ui = vx::UiSystem::Get();
    ui.Route({PointerType::Press, 300, 500, {}});
    ui.Route({PointerType::Move, 305, 500, {}});  // under the threshold: still a tap
    EXPECT_EQ(probe->begins, 0);
    ui.Route({PointerType::Move, 260, 500, {}});
    ui.Route({PointerType::Move, 200, 510, {}});
    ui.Route({PointerType::Release, 200, 510, {}});
    ui.Route({PointerType::Click, 200, 510, {}});
    EXPECT_EQ(probe->begins, 1);
    EXPECT_EQ(probe->ends, 1);
    EXPECT_EQ(probe->clicks, 0);
    // The sum starts at the last point before the drag began: 260 - 305 = -45, then 200 - 260 =
    // -60, together -105. Counting from the press at 300 would give -100.
    EXPECT_FLOAT_EQ(probe->moved.x, -105.f);
    EXPECT_FLOAT_EQ(probe->moved.y, 10.f);
}

TEST_F(UiTest, ScaleAndOffsetOfTheTransformMoveTheRectangleAroundItsPivot) {
    auto* rt = Widget("Box", root, {0, 0}, {0, 0}, {200, 100}, {540, 400})->GetComponent<vx::RectTransform>();
    rt->GetTransform()->SetLocalScale({0.5f, 2.f, 1.f});
    rt->GetTransform()->SetLocalPosition({20, 0, 0});
    vx::UiSystem::Get().Layout(540, 960);
    const vx::UiRect r = rt->ScreenRect();
    // The local position adds to the anchored one in canvas units: 540 + 20 = 560, which is pixel
    // 280 at scale 0.5. The pivot is the centre, so the local scale leaves it in place and only
    // changes the size, to 50 x 100 pixels.
    EXPECT_NEAR(r.Center().x, (540 + 20) * 0.5f, 1e-3);
    EXPECT_NEAR(r.Center().y, 960 - 400 * 0.5f, 1e-3);
    EXPECT_NEAR(r.Size().x, 200 * 0.5f * 0.5f, 1e-3);
    EXPECT_NEAR(r.Size().y, 100 * 2.f * 0.5f, 1e-3);
}

TEST_F(UiTest, OffsetsMoveOneCornerAndKeepTheOther) {
    vx::RectTransform rt;
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    rt.SetOffsetMax({0, -88});
    EXPECT_EQ(rt.OffsetMax(), glm::vec2(0, -88));
    EXPECT_EQ(rt.OffsetMin(), glm::vec2(0, 0));
    // Holding the upper corner means that size and position have to change together: the rectangle
    // was 88 units shorter than its parent and becomes 10 narrower and 108 shorter.
    rt.SetOffsetMin({10, 20});
    EXPECT_EQ(rt.OffsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(rt.OffsetMax(), glm::vec2(0, -88));
}

}  // namespace

#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace {

class UiBatchTest : public UiTest {
protected:
    // The two kinds differ in batch state: a label draws with a texture, an icon without one.
    vx::Graphic* Add(bool text, glm::vec2 pos) {
        vx::SceneObject* o = Widget(text ? "Label" : "Icon", root, {0, 0}, {0, 0}, {200, 100}, pos);
        if (!text) return o->AddComponent<vx::Image>();  // plain colour: no texture
        auto* t = o->AddComponent<vx::Text>();
        t->text = "42";
        t->fontSize = 40;
        return t;
    }
    static size_t Batches() { return vx::UiSystem::Get().Build().Batches().size(); }
};

TEST_F(UiBatchTest, GraphicsThatDoNotOverlapShareABatchPerState) {
    // Icons and labels alternate in the hierarchy, so joining only direct neighbours would leave
    // eight batches. Two batches need graphics to move past others, which changes nothing on
    // screen here: the 200-wide boxes sit 260 apart and the rows at 300 and 900 do not touch.
    for (int i = 0; i < 4; ++i) {
        Add(false, {150.f + 260.f * float(i), 300.f});
        Add(true, {150.f + 260.f * float(i), 900.f});
    }
    EXPECT_EQ(Batches(), 2u) << "icons in one batch, labels in another";
}

TEST_F(UiBatchTest, OverlappingGraphicsKeepTheirOrder) {
    Add(false, {540, 960});
    Add(true, {540, 960});   // over the first icon
    Add(false, {540, 960});  // over the label: must not join the first icon's batch
    const vx::UiDrawList& list = vx::UiSystem::Get().Build();
    // Stops the test before a shorter list is indexed. Merging the two icons would draw the second
    // one under the label.
    ASSERT_EQ(list.Batches().size(), 3u);
    EXPECT_EQ(list.Batches()[0].state.texture, nullptr);
    EXPECT_NE(list.Batches()[1].state.texture, nullptr);
    EXPECT_EQ(list.Batches()[2].state.texture, nullptr);
}

}  // namespace

#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"
#include "ui/UIManager.h"

namespace {

TEST_F(UiTest, ATogglesClickFlipsItShowsItsMarkAndReportsTheValue) {
    vx::SceneObject* o = Widget("Music", root, {0, 0}, {0, 0}, {200, 100}, {540, 400});
    o->AddComponent<vx::RaycastArea>();
    vx::SceneObject* mark = Widget("Off", o, {0, 0}, {1, 1}, {0, 0});
    auto* markImage = mark->AddComponent<vx::Image>();
    // The mark covers the whole toggle as its child, so as a raycast target it would be hit in
    // place of the toggle's own area.
    markImage->raycastTarget = false;
    auto* toggle = o->AddComponent<vx::Toggle>();
    toggle->graphic = markImage;
    std::vector<bool> seen;
    toggle->onValueChanged.Add([&](bool on) { seen.push_back(on); });
    Tap(270, 760);
    // The toggle starts on without being told to, so the first tap turns it off.
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(mark->ActiveSelf());
    Tap(270, 760);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(mark->ActiveSelf());
    toggle->SetIsOn(false, false);  // set from the saved setting: no report
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(hubClicks, 0);
}

TEST_F(UiTest, AScrollViewFollowsTheFingerGlidesAndSpringsBackPastItsEdge) {
    // A 1080-wide viewport over content three pages wide, anchored at its left edge.
    vx::SceneObject* view = Widget("Pages", root, {0, 0}, {1, 1}, {0, 0});
    view->AddComponent<vx::RaycastArea>();
    // Anchor and pivot sit on the viewport's left edge, so anchoredPosition.x is the scroll
    // offset: 0 at the first page, -2160 at the last.
    auto* rtContent = Widget("Content", view, {0, 0}, {0, 1}, {3240, 0}, {0, 0}, {0, 0.5f})
                          ->GetComponent<vx::RectTransform>();
    auto* scroll = view->AddComponent<vx::ScrollRect>();
    scroll->content = rtContent;
    scroll->vertical = false;
    int begins = 0, ends = 0;
    scroll->onBeginDrag.Add([&](const PointerEvent&) { ++begins; });
    scroll->onEndDrag.Add([&](const PointerEvent&) { ++ends; });
    auto& ui = vx::UiSystem::Get();
    ui.Layout(540, 960);
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition().x, 0.f);

    // Drag 200 pixels left (400 canvas units at scale 0.5) over a few frames.
    ui.Route({PointerType::Press, 400, 500, {}});
    // Each move shifts the content by 100 units and gets a frame of its own, so the drag has a
    // speed to glide on with after the release.
    for (int i = 1; i <= 4; ++i) {
        ui.Route({PointerType::Move, 400.f - 50.f * float(i), 500, {}});
        Step();
    }
    ui.Route({PointerType::Release, 200, 500, {}});
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(rtContent->anchoredPosition.x, -400.f, 1.f);
    Step(30);
    EXPECT_LT(rtContent->anchoredPosition.x, -400.f) << "it glides on after the release";

    // Pulled right past the first page, it comes back to the edge.
    scroll->StopMovement();
    // With the glide stopped above, only the spring-back acts on this position, which puts the
    // content's left edge 150 pixels inside the viewport.
    rtContent->anchoredPosition.x = 300.f;
    Step(90);
    EXPECT_NEAR(rtContent->anchoredPosition.x, 0.f, 1.f);

    // The scrollable width is content less viewport, 3240 - 1080 = 2160, so 0.5 puts x at -1080.
    scroll->SetNormalizedPosition({0.5f, 0.f});
    EXPECT_NEAR(rtContent->anchoredPosition.x, -1080.f, 1e-3);
}

TEST_F(UiTest, TweensDriveUiRectanglesAndColours) {
    auto* rt = Widget("Box", root, {0, 0}, {0, 0}, {100, 100})->GetComponent<vx::RectTransform>();
    auto* img = rt->Object()->AddComponent<vx::Image>();
    vx::Tweens::AnchorPos(rt, {300, 200}, 0.5f);
    vx::Tweens::Fade(img, 0.f, 0.5f);
    // Both tweens last half a second, and the steps must run past that because the checks are on
    // the end values.
    Step(40);
    EXPECT_NEAR(rt->anchoredPosition.x, 300.f, 1e-3);
    EXPECT_NEAR(rt->anchoredPosition.y, 200.f, 1e-3);
    EXPECT_NEAR(img->color.a, 0.f, 1e-3);
}

TEST_F(UiTest, TheGrayMaterialLoadsOnceAndIsShared) {
    const vx::Material* gray = UIManager::UIGrayMat();
    // Ends the test on null, since two null results would pass the comparison below.
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(UIManager::UIGrayMat(), gray);
}

}  // namespace

#include "platform/ui/RectMask.h"

namespace {

TEST_F(UiTest, AMaskHidesWhatLiesOutsideItFromTapsAndFromTheDrawList) {
    // A 400 x 200 window (canvas units) at the lower left; a button half inside it.
    vx::SceneObject* mask = Widget("Mask", root, {0, 0}, {0, 0}, {400, 200}, {0, 0}, {0, 0});
    mask->AddComponent<vx::RectMask>();
    // On screen the mask covers x 0..200, y 860..960 and the button x 150..250, y 885..935. Both
    // taps fall within the button's own rectangle, so only the mask tells them apart.
    MakeButton("Half", {400, 100}, mask);  // x 300..500: the right half is outside the mask
    Tap(175, 910);                         // canvas (350, 100): inside
    EXPECT_EQ(buttonClicks, 1);
    Tap(225, 910);  // canvas (450, 100): outside the mask
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(hubClicks, 1) << "the masked-away part does not cover what lies behind";
}

}  // namespace

namespace {

TEST_F(UiTest, AnImageCanBeGivenTheNameItHoldsAgain) {
    auto* img = Widget("Icon", root, {0, 0}, {0, 0}, {100, 100})->AddComponent<vx::Image>();
    img->SetSprite("UI/Texture/ButtonGreen");  // longer than a short-string buffer
    // The argument may refer to the string the image itself stores, so SetSprite must not clear or
    // overwrite that string before it is done with the argument.
    img->SetSprite(img->SpriteName());
    EXPECT_EQ(img->SpriteName(), "UI/Texture/ButtonGreen");
    ASSERT_NE(img->GetSprite(), nullptr);
    EXPECT_EQ(img->GetSprite()->name, "UI/Texture/ButtonGreen");
}

}  // namespace
