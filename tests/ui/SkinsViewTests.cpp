/*
 * Drives the shop for poles and skins with pointer events and compares what it shows with what
 * UserData keeps: equipping, the pole lottery, paging, sounds and the reuse of preview textures.
 * The fixture fills an asset folder, then opens the home screen over a running stage, and a test
 * taps its way into the shop from there. Coins, owned items and the random seed are set before the
 * lottery is started, since its outcome follows from them. Windows and cells are held in vx::Ref,
 * which turns false once the object is destroyed, so a test can ask whether the shop has closed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/GameSetting.h"
#include "data/SkinsConfig.h"
#include "data/UserData.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/RunState.h"
#include "platform/core/Trace.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "race/GameStage.h"
#include "race/Pole.h"
#include "tests/TraceReader.h"
#include "tests/race/RaceFixture.h"
#include "ui/HomeView.h"
#include "ui/PageScroll.h"
#include "ui/QuickHint.h"
#include "ui/QuickHintItem.h"
#include "ui/RenderTexManager.h"
#include "ui/SkinsView.h"
#include "ui/UIManager.h"

namespace {

using vx::PointerEvent;
using vx::PointerType;
namespace fs = std::filesystem;

// The shipped UI root, home screen, shop and toast templates over a one-racer stage on a 540 x 960
// screen, with stand-in models for all nine poles and skins (each pole template named after its key).
// Taps and drags go through the hit test as a finger's would.
class SkinsViewTest : public vxtest::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        vx::UiSystem::Get().Reset();
        vx::Screen::SetSize(540, 960);
        // Overwriting lets the shipped files replace any that the base fixture has already put in
        // the same place; without it the copy would fail on the first such file.
        const auto opts = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
        fs::copy(oldRoot / "UI", dir / "assets" / "UI", opts);
        fs::create_directories(dir / "assets" / "Materials");
        // The gray material is what the lottery tests compare the unlock button with when coins
        // are short.
        fs::copy(oldRoot / "Materials" / "UIGray.json", dir / "assets" / "Materials" / "UIGray.json", opts);
        WriteStage("1001");
        WriteModels();
        UIManager::GetInst();
        home = UIManager::OpenWindow<HomeView>();
        Step(3);  // the stage is created and spawns its racer
    }
    void TearDown() override {
        vx::UiSystem::Get().Reset();
        RaceTest::TearDown();
    }
    void WriteModels() {
        const std::string cam = R"({"name":"Camera","position":[0,0,10],"rotation":[0,180,0],
            "components":[{"type":"Camera","orthographic":true,"cullingMask":1024}]})";
        Write("Prefabs/Render.json", R"({"name":"Render","children":[)" + cam + R"(,{"name":"Point"}]})");
        Write("Prefabs/SkinRender.json",
              R"({"name":"SkinRender","children":[)" + cam + R"(,{"name":"Point"},{"name":"PolePoint"}]})");
        std::vector<std::string> poles;
        // The number is appended to a fixed 0, which gives Stick_01 to Stick_09. The pattern holds
        // for single digits only.
        for (int i = 1; i <= 9; ++i) poles.push_back("Stick_0" + std::to_string(i));
        for (const std::string& p : poles)
            Write("Prefabs/Skins/Stick/" + p + ".json", R"({"name":")" + p + R"(","components":[
                {"type":"Animator","controller":"Anim/Stick"},
                {"type":"MeshRenderer","material":"Materials/Road"},
                {"type":"BoxCollider","enabled":false,"size":[0.1,0.1,4]}],
               "children":[{"name":"Bone001","position":[0,0.9,-0.22]}]})");
        // The default state is StickRun, not StickSkin, so a preview found in StickSkin was put
        // there by the shop. The racer's idle and Skin_idle below work the same way.
        Write("Anim/Stick.json", R"({"defaultState":"StickRun","states":[{"name":"StickRun"},
            {"name":"StickJump"},{"name":"Empty"},{"name":"StickSkin"}]})");
        Write("Anim/Racer.json", R"({"defaultState":"idle","parameters":{"runSpeed":0},"states":[
            {"name":"idle"},{"name":"run"},{"name":"jump"},{"name":"doublejump"},{"name":"dead"},
            {"name":"trebboRun"},{"name":"poleJump"},{"name":"slidedown"},{"name":"dance"},{"name":"Skin_idle"}]})");
        // Skins 02 to 09 are copies of the first one, which must already be in the folder. They
        // look alike, so the tests tell skins apart by key and sprite name.
        const fs::path skin01 = dir / "assets/Prefabs/Skins/Character/Character_skin_01.json";
        for (int i = 2; i <= 9; ++i)
            fs::copy_file(
                skin01,
                dir / ("assets/Prefabs/Skins/Character/Character_skin_0" + std::to_string(i) + ".json"),
                fs::copy_options::overwrite_existing);
    }

    // Goes through the home screen's button, as a player would. Callers keep the result in a
    // vx::Ref, because the raw pointer is of no use once the shop closes.
    SkinsView* OpenShop() {
        TapOn(home->skinsBtn.Get());
        SkinsView* shop = UIManager::GetInst()->GetOpenWindow<SkinsView>(false);
        Step();
        return shop;
    }
    // Lays the screen out first, because a page flip or a newly opened window moves things and an
    // old position would send the tap elsewhere.
    static glm::vec2 Centre(const vx::Transform* t) {
        vx::UiSystem::Get().Layout(540, 960);
        return t->Object()->GetComponent<vx::RectTransform>()->ScreenCenter();
    }
    // Sends press, release and click to one point and then runs a frame for the effects. The point
    // is routed, not the component, so whatever covers it there receives the tap, such as the
    // shop's mask during a lottery.
    static void TapAt(const glm::vec2& p) {
        for (PointerType t : {PointerType::Press, PointerType::Release, PointerType::Click})
            vx::UiSystem::Get().Route(PointerEvent{t, p.x, p.y, {}});
        Step();
    }
    static void TapOn(const vx::Component* c) { TapAt(Centre(c->GetTransform())); }
    static void TapOn(const vx::Transform* t) { TapAt(Centre(t)); }
    /// A finger dragged by `dx` screen pixels across the shop's grid, in ten moves of one frame each.
    static void Drag(SkinsView* shop, float dx) {
        const glm::vec2 from = Centre(shop->pageScroll->GetTransform());
        vx::UiSystem& ui = vx::UiSystem::Get();
        ui.Route(PointerEvent{PointerType::Press, from.x, from.y, {}});
        for (int i = 1; i <= 10; ++i) {
            ui.Route(PointerEvent{PointerType::Move, from.x + dx * float(i) / 10.f, from.y, {}});
            Step();
        }
        ui.Route(PointerEvent{PointerType::Release, from.x + dx, from.y, {}});
        ui.Route(PointerEvent{PointerType::Click, from.x + dx, from.y, {}});
        Step();
    }
    // The first digit of the key picks the grid: 105 is looked up among the poles and 203 among
    // the skins.
    static vx::Transform* Cell(SkinsView* shop, const std::string& key) {
        vx::Transform* grid = key[0] == '1' ? shop->poleGirdTrans.Get() : shop->skinGirdTrans.Get();
        return grid->Find(key);
    }
    // Asks for the child's own switch and not whether it is visible on screen, so cells on the
    // page scrolled out of view can be checked too.
    static bool Shows(vx::Transform* cell, const char* child) {
        return cell->Find(child)->Object()->ActiveSelf();
    }
    // A toast can be destroyed between two checks, so each link is tested before it is followed.
    // No toast gives an empty text, which then fails the comparison instead of crashing.
    static std::string LastToast() {
        QuickHint* q = QuickHint::slef.Get();
        return q && q->last && q->last->text ? q->last->text->text : std::string();
    }
    static int OwnedPoles() {
        int n = 0;
        // The condition adds 0 or 1 for a row, and skins count as 0 even when owned. A fresh
        // player gets 1, for pole 101.
        for (const SkinsConfig& row : SkinsConfig::Dic()) n += row.isPole && UserData::IsOwnGoods(row.key);
        return n;
    }

    // A reference instead of a pointer, so the tests can check that closing the shop leaves the
    // home screen alive.
    vx::Ref<HomeView> home;
};

TEST_F(SkinsViewTest, OpensOverTheHomeScreenWithBothGridsAndThePolePage) {
    vx::Ref<SkinsView> shop = OpenShop();
    ASSERT_TRUE(shop);
    EXPECT_TRUE(home && home->Object()->ActiveInHierarchy());  // the home screen stays under it
    ASSERT_EQ(shop->poleGirdTrans->ChildCount(), 9);
    ASSERT_EQ(shop->skinGirdTrans->ChildCount(), 9);
    EXPECT_EQ(shop->poleGirdTrans->GetChild(0)->Object()->Name(), "101");
    EXPECT_EQ(shop->skinGirdTrans->GetChild(8)->Object()->Name(), "209");
    EXPECT_EQ(shop->titleText->text, "STICKS");
    EXPECT_FALSE(shop->leftBtn->Object()->ActiveSelf());
    EXPECT_TRUE(shop->rightBtn->Object()->ActiveSelf());
    // Nine poles less the one owned from the start.
    EXPECT_EQ(shop->unLockPoleList.size(), 8u);
    // The items in use are marked; the others are locked; pole cells show 3D previews, skin cells pictures.
    EXPECT_TRUE(Shows(Cell(shop.Get(), "101"), "Selected"));
    EXPECT_FALSE(Shows(Cell(shop.Get(), "101"), "Lock"));
    EXPECT_TRUE(Shows(Cell(shop.Get(), "201"), "Selected"));
    EXPECT_TRUE(Shows(Cell(shop.Get(), "105"), "Lock"));
    EXPECT_TRUE(Shows(Cell(shop.Get(), "105"), "RawImage"));
    EXPECT_FALSE(Shows(Cell(shop.Get(), "105"), "Image"));
    EXPECT_EQ(Cell(shop.Get(), "203")->Find("Image")->Object()->GetComponent<vx::Image>()->SpriteName(),
              "UI/Texture/Bar_Diver");
    // Nine pole previews and the large one, each with a texture from the pool.
    EXPECT_EQ(RenderTexManager::GetInstance()->GetTransform()->ChildCount(), 9);
    EXPECT_EQ(vx::RenderTexture::TemporaryInUse(), 10);
    ASSERT_TRUE(shop->poleRenderTrans && shop->skinRenderTrans);
    EXPECT_EQ(shop->poleRenderTrans->Object()->Layer(), RenderTexManager::RenderLayer);
    EXPECT_EQ(shop->poleRenderTrans->Object()->GetComponent<vx::Animator>()->GetCurrentStateName(),
              "StickSkin");
    EXPECT_EQ(shop->skinRenderTrans->Object()->GetComponent<vx::Animator>()->GetCurrentStateName(),
              "Skin_idle");
}

TEST_F(SkinsViewTest, ArrowsFlipThePagesAndTheTitleFollows) {
    vx::Ref<SkinsView> shop = OpenShop();
    PageScroll* paging = shop->pageScroll.Get();
    ASSERT_EQ(paging->posList, (std::vector<float>{0.f, 1.f}));
    TapOn(shop->rightBtn.Get());
    Run(0.3);  // the easing lasts 0.25 s
    EXPECT_EQ(paging->currentPageIndex, 1);
    EXPECT_NEAR(paging->Horizontal(), 1.f, 1e-4f);
    EXPECT_EQ(shop->titleText->text, "SKINS");
    EXPECT_TRUE(shop->leftBtn->Object()->ActiveSelf());
    EXPECT_FALSE(shop->rightBtn->Object()->ActiveSelf());
    EXPECT_FALSE(shop->unLockPoleBtn->Object()->ActiveSelf());
    EXPECT_TRUE(shop->unlockSkinTrans->Object()->ActiveSelf());
    // The skin cells are on screen now; a tap reaches them.
    EXPECT_EQ(vx::UiSystem::Get().HitTest(Centre(Cell(shop.Get(), "205")))->Object(),
              Cell(shop.Get(), "205")->Object());

    TapOn(shop->leftBtn.Get());
    Run(0.3);
    EXPECT_EQ(paging->currentPageIndex, 0);
    EXPECT_NEAR(paging->Horizontal(), 0.f, 1e-4f);
    EXPECT_EQ(shop->titleText->text, "STICKS");
    EXPECT_TRUE(shop->unLockPoleBtn->Object()->ActiveSelf());
    paging->pageTo(2);  // no such page
    paging->pageTo(-1);
    EXPECT_EQ(paging->currentPageIndex, 0);
}

TEST_F(SkinsViewTest, ADragSnapsToTheNearestPageOfWhereItWasFlung) {
    vx::Ref<SkinsView> shop = OpenShop();
    PageScroll* paging = shop->pageScroll.Get();
    // On a 540-pixel screen the content scrolls 540 pixels from page to page; the fling factor is 1, so a
    // drag lands at twice its length.
    struct Case {
        float dx;  // screen pixels, negative toward the skins page
        int page;
    };
    // Each case starts from the page the one before it ended on, so the order counts. From page 0,
    // -100 pixels scrolls 0.19 and projects to 0.37, so it stays; -160 projects to 0.59 and flips.
    // From page 1, 60 projects back to 0.78 and stays, 150 to 0.44 and flips. The last, -400,
    // projects to 1.48, past the end, and takes page 1.
    for (const Case& c : {Case{-100, 0}, Case{-160, 1}, Case{60, 1}, Case{150, 0}, Case{-400, 1}}) {
        SCOPED_TRACE(c.dx);
        Drag(shop.Get(), c.dx);
        EXPECT_EQ(paging->currentPageIndex, c.page);
        Run(0.3);
        EXPECT_NEAR(paging->Horizontal(), paging->posList[static_cast<size_t>(c.page)], 1e-4f);
        EXPECT_EQ(shop->titleText->text, c.page ? "SKINS" : "STICKS");
    }
    // A drag never taps the cell it started on.
    EXPECT_EQ(UserData::UsedSkinKey(), "201");
}

TEST_F(SkinsViewTest, TheDragProjectionTieGoesToTheEarlierPage) {
    vx::Ref<SkinsView> shop = OpenShop();
    PageScroll* paging = shop->pageScroll.Get();
    // With a factor of 1 the landing point is the end plus the distance dragged. 0.9 -> 0.6
    // projects to 0.3 and 0.6 -> 0.9 to 1.2, whose nearest page is still the last.
    paging->sensitivity = 1.f;
    vx::ScrollRect* scroll = paging->rect.Get();
    struct Case {
        float start, end;
        int page;
    };
    // 0.1 -> 0.4 projects to 0.7: page 1. 0.2 -> 0.35 projects to exactly 0.5: the earlier page.
    for (const Case& c :
         {Case{0.1f, 0.4f, 1}, Case{0.2f, 0.35f, 0}, Case{0.9f, 0.6f, 0}, Case{0.6f, 0.9f, 1}}) {
        // The scroll position is set directly around the begin and end calls, because finger moves
        // in whole frames could not hit the exact tie at 0.5.
        scroll->SetNormalizedPosition({c.start, 0.f});
        paging->OnBeginDrag({});
        scroll->SetNormalizedPosition({c.end, 0.f});
        paging->OnEndDrag({});
        EXPECT_EQ(paging->currentPageIndex, c.page) << c.start << " -> " << c.end;
    }
}

TEST_F(SkinsViewTest, EquippingSavesTheItemAndTheRaceBehindFollowsWhenTheShopCloses) {
    UserData::BuyGoodsAndUse("105");  // owned and equipped ...
    UserData::UsedPoleKey("101");     // ... then back to the first pole
    UserData::BuyGoodsAndUse("203");
    UserData::UsedSkinKey("201");
    GameStage* stage = GameStage::curInst.Get();
    int poleReskins = 0;
    // Counts how often the stage is told to change its poles. It must stay at 0 while the shop is
    // open and reach 1 on closing, however many items were tapped.
    stage->RePoleSkinEvent.Add([&] { ++poleReskins; });
    vx::Ref<vx::Transform> oldSkin = stage->pList[0]->skinTrans;

    vx::Ref<SkinsView> shop = OpenShop();
    TapOn(Cell(shop.Get(), "105"));
    EXPECT_EQ(UserData::UsedPoleKey(), "105");
    EXPECT_TRUE(Shows(Cell(shop.Get(), "105"), "Selected"));
    EXPECT_FALSE(Shows(Cell(shop.Get(), "101"), "Selected"));
    EXPECT_EQ(shop->poleSelectTrans.Get(), Cell(shop.Get(), "105"));
    // Only the first eight characters are compared, the length of Stick_05, so anything added to
    // the name of a spawned copy does not matter.
    EXPECT_EQ(shop->poleRenderTrans->Object()->Name().substr(0, 8), "Stick_05");
    EXPECT_TRUE(shop);  // equipping a new item keeps the shop open

    TapOn(shop->rightBtn.Get());
    Run(0.3);
    TapOn(Cell(shop.Get(), "203"));
    EXPECT_EQ(UserData::UsedSkinKey(), "203");
    EXPECT_TRUE(Shows(Cell(shop.Get(), "203"), "Selected"));
    EXPECT_FALSE(Shows(Cell(shop.Get(), "201"), "Selected"));
    EXPECT_EQ(poleReskins, 0);
    EXPECT_TRUE(oldSkin);  // nothing changes behind the shop while it is open

    TapOn(shop->closeBtn.Get());
    EXPECT_FALSE(shop);
    EXPECT_TRUE(home);
    EXPECT_EQ(poleReskins, 1);
    EXPECT_FALSE(oldSkin);  // the racer was re-dressed
    // Saved at once, and the next race's player carries the new pole.
    vx::RunState::StartAfresh();
    EXPECT_EQ(UserData::UsedPoleKey(), "105");
    EXPECT_EQ(UserData::UsedSkinKey(), "203");
    Protagonist& racer = Racer(stage, 0);
    // The racer gets its pole for the vault, so this is the point where the newly equipped
    // template shows.
    racer.EnterPoleVault();
    ASSERT_TRUE(racer.curPole);
    EXPECT_EQ(racer.curPole->Object()->Name().substr(0, 8), "Stick_05");
}

// The counterpart of the test above: the same close, but with nothing equipped, must neither raise
// the event nor replace the racer's model.
TEST_F(SkinsViewTest, ClosingWithoutAChangeLeavesTheRacerAndTheBarsAlone) {
    GameStage* stage = GameStage::curInst.Get();
    int poleReskins = 0;
    stage->RePoleSkinEvent.Add([&] { ++poleReskins; });
    vx::Ref<vx::Transform> oldSkin = stage->pList[0]->skinTrans;
    vx::Ref<SkinsView> shop = OpenShop();
    TapOn(shop->closeBtn.Get());
    EXPECT_FALSE(shop);
    EXPECT_EQ(poleReskins, 0);
    EXPECT_TRUE(oldSkin);
}

TEST_F(SkinsViewTest, ASecondTapOnTheItemInUseClosesTheShop) {
    for (const char* key : {"101", "201"}) {
        SCOPED_TRACE(key);
        vx::Ref<SkinsView> shop = OpenShop();
        // The shop opens on the poles, so a skin cell can be tapped only after the page has
        // flipped.
        if (key[0] == '2') {
            TapOn(shop->rightBtn.Get());
            Run(0.3);
        }
        TapOn(Cell(shop.Get(), key));
        EXPECT_FALSE(shop);
        EXPECT_TRUE(home);
    }
}

TEST_F(SkinsViewTest, ALockedItemShakesAndIsNeverBought) {
    // Ten times the lottery's price, so a refusal below cannot come from a lack of coins.
    UserData::Inst().Money(5000);
    vx::Ref<SkinsView> shop = OpenShop();
    vx::Transform* pole = Cell(shop.Get(), "104");
    const glm::vec3 rest = pole->LocalPosition();
    TapOn(pole);
    EXPECT_NE(pole->LocalPosition(), rest);  // shaking
    Run(0.2);
    // Compared exactly: the shake has to put the cell back on its starting place, or repeated taps
    // would move it a little further each time.
    EXPECT_EQ(pole->LocalPosition(), rest);
    TapOn(shop->rightBtn.Get());
    Run(0.3);
    TapOn(Cell(shop.Get(), "204"));
    EXPECT_EQ(LastToast(), "Pass The Previous Level To Unlock!");
    EXPECT_EQ(UserData::Inst().Money(), 5000);
    EXPECT_FALSE(UserData::IsOwnGoods("104"));
    EXPECT_FALSE(UserData::IsOwnGoods("204"));
    EXPECT_EQ(UserData::UsedPoleKey(), "101");
    EXPECT_EQ(UserData::UsedSkinKey(), "201");
    EXPECT_TRUE(shop);
}

TEST_F(SkinsViewTest, ALotteryWithTooFewCoinsShowsTheToastAndSpendsNothing) {
    // One coin short of the price of 500, the closest amount that must still be refused.
    UserData::Inst().Money(499);
    vx::Ref<SkinsView> shop = OpenShop();
    auto* image = shop->unLockPoleBtn->Object()->GetComponent<vx::Image>();
    EXPECT_EQ(image->material, UIManager::UIGrayMat());  // grayed when the shop opened
    TapOn(shop->unLockPoleBtn.Get());
    EXPECT_EQ(LastToast(), "Not Enough Money");
    EXPECT_FALSE(shop->mask->Object()->ActiveSelf());
    // Longer than the longest lottery. With eight poles locked that takes 23 steps of 0.1 s, or
    // 2.3 s, so a late payment or unlock would show here.
    Run(3);
    EXPECT_EQ(UserData::Inst().Money(), 499);
    EXPECT_EQ(OwnedPoles(), 1);
    EXPECT_EQ(UserData::UsedPoleKey(), "101");
    EXPECT_EQ(shop->unLockPoleList.size(), 8u);
}

TEST_F(SkinsViewTest, ALotterySpendsThePriceOnceAndUnlocksExactlyOneLockedPole) {
    // The three rounds share one player, so the locked poles go from 8 to 7 to 6. That is why the
    // counts are read again in every round and the coins set anew.
    for (uint64_t seed : {3u, 11u, 29u}) {
        SCOPED_TRACE(seed);
        vx::Random::Seed(seed);
        UserData::Inst().Money(1200);
        vx::Ref<SkinsView> shop = OpenShop();
        const int locked = static_cast<int>(shop->unLockPoleList.size());
        const int ownedBefore = OwnedPoles();
        TapOn(shop->unLockPoleBtn.Get());
        EXPECT_EQ(UserData::Inst().Money(), 700);
        EXPECT_TRUE(shop->mask->Object()->ActiveSelf());  // no taps during the highlight
        // The mask now covers the button and takes this tap. If it got through, a second payment
        // would bring the coins down to 200.
        TapOn(shop->unLockPoleBtn.Get());
        EXPECT_EQ(UserData::Inst().Money(), 700);
        // With eight poles locked this runs 2.6 s against at most 2.3 s of highlight, which leaves
        // a little room for the last step.
        Run(0.1 * (3 * locked) + 0.2);  // the longest run: winner n - 1, 3n - 1 steps
        EXPECT_FALSE(shop->LotteryRunning());
        EXPECT_FALSE(shop->mask->Object()->ActiveSelf());
        EXPECT_EQ(UserData::Inst().Money(), 700);
        EXPECT_EQ(OwnedPoles(), ownedBefore + 1);
        const std::string won = UserData::UsedPoleKey();
        EXPECT_NE(won, "101");
        EXPECT_TRUE(UserData::IsOwnGoods(won));
        EXPECT_EQ(shop->poleSelectTrans.Get(), Cell(shop.Get(), won));
        EXPECT_EQ(shop->unLockPoleList.size(), static_cast<size_t>(locked - 1));
        // The highlight uses the same mark as the pole in use. Exactly one mark at the end shows
        // that the cells it passed and the earlier pole were cleared.
        int marked = 0;
        for (int i = 0; i < shop->poleGirdTrans->ChildCount(); ++i)
            marked += Shows(shop->poleGirdTrans->GetChild(i), "Selected");
        EXPECT_EQ(marked, 1);
        EXPECT_FALSE(Shows(Cell(shop.Get(), won), "Lock"));
        TapOn(shop->closeBtn.Get());
    }
}

TEST_F(SkinsViewTest, EveryButtonOfTheShopClicksAndTheLotteryTicksOnEachStep) {
    vxtest::SoundFixture::Start(dir / "assets");
    vx::Random::Seed(5);
    UserData::Inst().Money(1200);
    vx::Ref<SkinsView> shop = OpenShop();
    std::vector<std::string> locked;
    // The names are copied before the lottery, because the winner leaves the shop's list and its
    // old index is needed for the tick count.
    for (const auto& cell : shop->unLockPoleList) locked.push_back(cell->Object()->Name());
    const auto file = dir / "trace.jsonl";
    // Opened only after the shop is up, so the click of the home screen's button stays out of the
    // count.
    ASSERT_TRUE(vx::Trace::Open(file.string()));
    TapOn(Cell(shop.Get(), "105"));  // a locked pole
    TapOn(shop->unLockPoleBtn.Get());
    Run(0.1 * (3 * static_cast<double>(locked.size())) + 0.2);
    ASSERT_FALSE(shop->LotteryRunning());
    TapOn(shop->rightBtn.Get());
    Run(0.3);
    TapOn(shop->leftBtn.Get());
    Run(0.3);
    TapOn(shop->closeBtn.Get());
    // Closed before reading, so the reader finds the complete file.
    vx::Trace::Close();
    int clicks = 0, ticks = 0;
    for (const auto& e : vxtest::TraceReader(file).Of("sound")) {
        clicks += e["key"] == "Common:button";
        ticks += e["key"] == SkinsView::LotteryTickSound;
    }
    EXPECT_EQ(clicks, 5);  // the locked pole, unlock, right, left and close
    // The highlight goes twice round the locked poles and on to the winner, one tick a step.
    const auto won = std::find(locked.begin(), locked.end(), UserData::UsedPoleKey());
    ASSERT_NE(won, locked.end());
    // For example, eight locked poles with the winner at index 2 give 16 + 2 = 18 ticks. The cell
    // where the highlight starts makes no sound of its own.
    EXPECT_EQ(ticks, 2 * static_cast<int>(locked.size()) + static_cast<int>(won - locked.begin()));
}

TEST_F(SkinsViewTest, TheHighlightRunsTwiceRoundTheLockedPolesAndStopsOnTheWinner) {
    for (const char* k : {"102", "103", "104", "105", "106"}) UserData::BuyGoodsAndUse(k);
    // Buying also equips, so 106 would be in use now. Going back to 101 keeps the pole in use the
    // one owned from the start.
    UserData::UsedPoleKey("101");
    // The seed whose first draw among three is 1.
    uint64_t seed = 1;
    // Searches for a seed instead of fixing one, so the test does not depend on which numbers the
    // generator gives for a certain seed.
    for (;; ++seed) {
        vx::Random::Seed(seed);
        if (vx::Random::Range(0, 3) == 1) break;
    }
    // The search has used up the first draw, so the generator is set back. The lottery's draw must
    // be the next one; another draw in between could change the winner.
    vx::Random::Seed(seed);
    UserData::Inst().Money(500);
    vx::Ref<SkinsView> shop = OpenShop();
    ASSERT_EQ(shop->unLockPoleList.size(), 3u);
    // A copy of the list, since the shop drops the winner from its own and the indexes would
    // shift.
    std::vector<vx::Ref<vx::Transform>> cells = shop->unLockPoleList;
    auto lit = [&] {
        std::vector<int> on;
        for (int i = 0; i < 3; ++i)
            if (Shows(cells[static_cast<size_t>(i)].Get(), "Selected")) on.push_back(i);
        return on;
    };
    TapOn(shop->unLockPoleBtn.Get());
    std::vector<int> visits;
    // Two rounds of three and one more step to the winner at index 1 make seven. The highlight
    // starts at index 0 and moves before it is first read, so the visits begin with 1.
    for (int step = 0; step < 7; ++step) {
        Run(0.1);
        const std::vector<int> on = lit();
        // Has to stop the test on failure, because the next line reads the first element.
        ASSERT_EQ(on.size(), 1u);
        visits.push_back(on[0]);
    }
    EXPECT_EQ(visits, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
    EXPECT_FALSE(shop->LotteryRunning());
    EXPECT_EQ(UserData::UsedPoleKey(), "108");  // cell 1 of 107, 108, 109
    EXPECT_EQ(UserData::Inst().Money(), 0);
    // Two poles are left, and the button is gray now that the coins are gone.
    EXPECT_TRUE(shop->unLockPoleBtn->Object()->ActiveSelf());
    EXPECT_EQ(shop->unLockPoleBtn->Object()->GetComponent<vx::Image>()->material, UIManager::UIGrayMat());
}

TEST_F(SkinsViewTest, AfterTheLastLockedPoleIsWonTheUnlockButtonStaysHidden) {
    // Leaves 109 as the only locked pole, so the winner is certain without a seed.
    for (const char* k : {"102", "103", "104", "105", "106", "107", "108"}) UserData::BuyGoodsAndUse(k);
    UserData::Inst().Money(600);
    vx::Ref<SkinsView> shop = OpenShop();
    ASSERT_EQ(shop->unLockPoleList.size(), 1u);
    TapOn(shop->unLockPoleBtn.Get());
    // With one pole locked the winner has index 0 and the highlight takes two steps, 0.2 s in all.
    Run(0.4);
    EXPECT_EQ(UserData::UsedPoleKey(), "109");
    EXPECT_FALSE(shop->unLockPoleBtn->Object()->ActiveSelf());
    // Flipping hides the unlock button on the skins page and brings it back on the poles page.
    // With nothing left to unlock, the way back must not show it again.
    TapOn(shop->rightBtn.Get());
    Run(0.3);
    TapOn(shop->leftBtn.Get());
    Run(0.3);
    EXPECT_FALSE(shop->unLockPoleBtn->Object()->ActiveSelf());
}

TEST_F(SkinsViewTest, AShopClosedDuringTheLotteryStillHandsOverThePolePaidFor) {
    UserData::Inst().Money(500);
    vx::Ref<SkinsView> shop = OpenShop();
    TapOn(shop->unLockPoleBtn.Get());
    ASSERT_TRUE(shop->LotteryRunning());
    // Closed by a direct call, because the mask keeps taps from the close button while the lottery
    // runs. The coins are already spent, so closing has to hand over the pole without waiting for
    // the highlight.
    shop->Close();
    Step();
    EXPECT_FALSE(shop);
    EXPECT_EQ(UserData::Inst().Money(), 0);
    // Pole 101 and the one that was paid for.
    EXPECT_EQ(OwnedPoles(), 2);
    EXPECT_NE(UserData::UsedPoleKey(), "101");
}

TEST_F(SkinsViewTest, RenderTexturesGoBackToThePoolWhenTheShopCloses) {
    // Measured against the starting count, so textures in use elsewhere would not disturb the
    // check.
    const int before = vx::RenderTexture::TemporaryInUse();
    int freeAfterFirst = -1;
    for (int cycle = 0; cycle < 50; ++cycle) {
        vx::Ref<SkinsView> shop = OpenShop();
        ASSERT_EQ(vx::RenderTexture::TemporaryInUse(), before + 10);
        TapOn(shop->closeBtn.Get());
        ASSERT_FALSE(shop);
        ASSERT_EQ(vx::RenderTexture::TemporaryInUse(), before) << "cycle " << cycle;
        ASSERT_EQ(RenderTexManager::GetInstance()->GetTransform()->ChildCount(), 0) << "cycle " << cycle;
        // Every later shop reuses the textures of the first.
        if (cycle == 0) freeAfterFirst = vx::RenderTexture::TemporaryFree();
        // The number in use is back at its start and the number free stays the same, so the pool
        // does not grow however often the shop is opened. A new texture in a later round would
        // raise this count.
        ASSERT_EQ(vx::RenderTexture::TemporaryFree(), freeAfterFirst) << "cycle " << cycle;
    }
    EXPECT_EQ(UIManager::GetInst()->viewList.size(), 1u);  // the home screen
}

}  // namespace
