// Every window at the shapes the game must hold, 3:4 (tablets) to 9:16 and 9:21 (tall phones): no two
// of its buttons or labels overlap, and none leaves the screen or the safe area, judged from the laid-out
// rectangles (label glyphs as laid out, buttons as placed), with the title bar that is always on screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "race/GameStage.h"
#include "tests/EngineFixture.h"
#include "ui/FinishView.h"
#include "ui/GameResultView.h"
#include "ui/GameUIView.h"
#include "ui/GiftView.h"
#include "ui/HomeView.h"
#include "ui/PageScroll.h"
#include "ui/PauseView.h"
#include "ui/QuickHint.h"
#include "ui/SkinsView.h"
#include "ui/TitleView.h"
#include "ui/UIManager.h"

namespace {

struct Shape {
    int w, h;
};
// 3:4, 9:16 and 9:21, and between them a foldable's 4:5 and the 5:8 and 2:3 windows a browser may have.
constexpr Shape Shapes[] = {{768, 1024}, {540, 960}, {540, 1260}, {864, 1080}, {600, 960}, {640, 960}};

/// One button or label as the player sees it: screen pixels, and the object that owns it.
struct Piece {
    std::string what;
    vx::UiRect rect;
    const vx::Transform* owner;  // the button (or toggle) the piece belongs to, else its own object
};

bool Overlap(const vx::UiRect& a, const vx::UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

/// False when a group above hides the object (alpha 0), so it is not on screen.
bool Seen(const vx::Transform* t) {
    for (; t; t = t->Parent())
        if (auto* g = t->Object()->GetComponent<vx::CanvasGroup>(); g && g->alpha <= 0.f) return false;
    return true;
}

/// The nearest button or toggle at or above `t`, else `t`.
const vx::Transform* Owner(const vx::Transform* t) {
    for (const vx::Transform* p = t; p; p = p->Parent())
        if (p->Object()->GetComponent<vx::Button>() || p->Object()->GetComponent<vx::Toggle>()) return p;
    return t;
}

/// Clips `r` by every mask above `t`; false when nothing of it shows.
bool Clip(const vx::Transform* t, vx::UiRect& r) {
    for (const vx::Transform* p = t->Parent(); p; p = p->Parent())
        if (p->Object()->GetComponent<vx::RectMask>()) {
            const vx::UiRect m = p->Object()->GetComponent<vx::RectTransform>()->ScreenRect();
            r.min = glm::max(r.min, m.min);
            r.max = glm::min(r.max, m.max);
            if (r.min.x >= r.max.x || r.min.y >= r.max.y) return false;
        }
    return true;
}

void Collect(const vx::Transform* root, std::vector<Piece>& out) {
    std::vector<vx::Button*> buttons;
    root->Object()->GetComponentsInChildren(buttons);
    std::vector<vx::Toggle*> toggles;
    root->Object()->GetComponentsInChildren(toggles);
    std::vector<const vx::Component*> widgets(buttons.begin(), buttons.end());
    widgets.insert(widgets.end(), toggles.begin(), toggles.end());
    for (const vx::Component* c : widgets) {
        if (!c->Object()->ActiveInHierarchy() || !Seen(c->GetTransform())) continue;
        vx::UiRect r = c->Object()->GetComponent<vx::RectTransform>()->ScreenRect();
        if (!Clip(c->GetTransform(), r)) continue;
        out.push_back({c->Object()->Path(), r, c->GetTransform()});
    }
    std::vector<vx::Text*> labels;
    root->Object()->GetComponentsInChildren(labels);
    for (vx::Text* t : labels) {
        if (t->text.empty() || !t->Object()->ActiveInHierarchy() || !Seen(t->GetTransform())) continue;
        const auto* rt = t->Object()->GetComponent<vx::RectTransform>();
        t->Layout(rt->LocalRect(), 1.f);
        const vx::UiRect ink = t->LaidOutBounds();
        vx::UiRect r{glm::vec2(1e30f), glm::vec2(-1e30f)};
        for (const glm::vec2 c :
             {ink.min, ink.max, glm::vec2(ink.min.x, ink.max.y), glm::vec2(ink.max.x, ink.min.y)}) {
            const glm::vec2 p(rt->ToScreen() * glm::vec3(c, 1.f));
            r.min = glm::min(r.min, p);
            r.max = glm::max(r.max, p);
        }
        if (!Clip(t->GetTransform(), r)) continue;
        out.push_back({t->Object()->Path() + " \"" + t->text + "\"", r, Owner(t->GetTransform())});
    }
}

class WindowLayoutTest : public vxtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        vx::UiSystem::Get().Reset();
        UserData::Tutorials(true);  // rivals on the track, so the HUD has its tags
        UserData::Inst().Money(123456);
    }
    void TearDown() override {
        vx::UiSystem::Get().Reset();
        vx::Screen::SetSize(540, 960);
        EngineTest::TearDown();
    }

    /// Lays the screen out and checks every piece of `windows` (the title bar included).
    void Check(const Shape& s, const std::vector<const BaseView*>& windows) {
        vx::UiSystem::Get().Layout(s.w, s.h);
        std::vector<Piece> pieces;
        for (const BaseView* v : windows) Collect(v->GetTransform(), pieces);
        ASSERT_FALSE(pieces.empty());
        const float unit = UIManager::GetInst()->MainCnvas->ScaleFactor();
        // The safe area: the whole screen, less the notch band on phones taller than 2.1 : 1.
        vx::UiRect safe{{0.f, 0.f}, {float(s.w), float(s.h)}};
        if (float(s.h) / float(s.w) > 2.1f) safe.min.y += 88.f * unit;
        constexpr float slack = 0.5f;  // pixels of rounding
        for (const Piece& p : pieces) {
            EXPECT_TRUE(p.rect.min.x >= safe.min.x - slack && p.rect.min.y >= safe.min.y - slack &&
                        p.rect.max.x <= safe.max.x + slack && p.rect.max.y <= safe.max.y + slack)
                << p.what << " leaves the safe area: (" << p.rect.min.x << ", " << p.rect.min.y << ") to ("
                << p.rect.max.x << ", " << p.rect.max.y << ")";
        }
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                const Piece &a = pieces[i], &b = pieces[j];
                if (a.owner == b.owner || a.owner->IsChildOf(b.owner) || b.owner->IsChildOf(a.owner))
                    continue;
                EXPECT_FALSE(Overlap(a.rect, b.rect)) << a.what << " overlaps " << b.what;
            }
        // A thumb's width, about 44 points, is some 120 units of the 1080-unit-wide reference.
        for (const Piece& p : pieces)
            if (p.owner->Object()->GetComponent<vx::Button>() && p.owner->Object()->ActiveInHierarchy() &&
                p.what == p.owner->Object()->Path()) {
                const glm::vec2 size = p.rect.Size() / unit;
                EXPECT_GE(std::min(size.x, size.y), 100.f) << p.what << " is too small for a thumb";
            }
    }
    static TitleView* Title() { return TitleView::inst.Get(); }
};

TEST_F(WindowLayoutTest, EveryWindowHoldsFromThreeByFourToNineByTwentyOne) {
    for (const Shape& s : Shapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        vx::Screen::SetSize(s.w, s.h);
        UIManager* ui = UIManager::GetInst();
        ui->CloseAllWindow();
        Step();
        UIManager::OpenWindow<TitleView>();
        HomeView* home = UIManager::OpenWindow<HomeView>();
        Step(30);
        {
            SCOPED_TRACE("home");
            Check(s, {Title(), home});
        }
        home->settingBtn->SetIsOn(!home->settingBtn->IsOn(), true);
        Step(60);
        {
            SCOPED_TRACE("home, settings unfolded");
            Check(s, {Title(), home});
        }
        SkinsView* shop = UIManager::OpenWindow<SkinsView>();
        Step(30);
        {
            SCOPED_TRACE("sticks");
            Check(s, {Title(), shop});
            // The large 3D preview keeps a real picture's size, never a strip.
            const glm::vec2 preview =
                shop->skinRawImage->Object()->GetComponent<vx::RectTransform>()->ScreenRect().Size() /
                UIManager::GetInst()->MainCnvas->ScaleFactor();
            EXPECT_GE(std::min(preview.x, preview.y), 360.f) << preview.x << " x " << preview.y;
        }
        shop->pageScroll->pageTo(1);
        Step(60);
        {
            SCOPED_TRACE("skins");
            Check(s, {Title(), shop});
        }
        shop->Close();
        Step();
        home->StartGame();
        Step(30);
        GameUIView* hud = ui->GetOpenWindow<GameUIView>(false);
        ASSERT_NE(hud, nullptr);
        hud->ShowAddMoney();
        Step(2);
        {
            SCOPED_TRACE("race");
            Check(s, {Title(), hud});
        }
        PauseView* pause = PauseView::Open();
        ASSERT_NE(pause, nullptr);
        Step(30);
        {
            SCOPED_TRACE("pause");
            Check(s, {Title(), pause});
        }
        pause->Resume();
        Step();
        ui->CloseOpenedWindow<GameUIView>();
        FinishView* finish = UIManager::OpenWindow<FinishView>();
        Step(30);
        {
            SCOPED_TRACE("finish");
            Check(s, {Title(), finish});
        }
        UserData::Inst().HasBoxKey(3);
        GiftView* gift = UIManager::OpenWindow<GiftView>();
        Step(30);
        {
            SCOPED_TRACE("chests");
            Check(s, {Title(), gift});
        }
        UserData::GetSkinProgress(95);  // the result screen offers the skin, then a no-thanks button
        gift->NoThanksBtnClick();
        Step();
        GameResultView* result = ui->GetOpenWindow<GameResultView>(false);
        ASSERT_NE(result, nullptr);
        Step(60 * 7);  // the bar, GET IT and the no-thanks button
        {
            SCOPED_TRACE("result");
            Check(s, {Title(), result});
        }
        QuickHint::Inst()->AddContent(
            "Pass The Previous Level To Unlock! Pass The Previous Level To Unlock!");
        Step(2);
        {
            SCOPED_TRACE("toast");
            Check(s, {QuickHint::Inst()});
        }
    }
}

}  // namespace
