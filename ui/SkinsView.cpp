/*
 * Fills two shop pages with cells made from the SkinsConfig rows, shows the equipped pole and skin
 * as 3D models and runs a paid lottery for poles not yet owned. The keys saved in UserData decide
 * what is drawn: a tap or the lottery saves the new key first, then UpdateState and the preview
 * methods read it back. A cell's object bears its row's key as its name, which ties the cell to
 * the saved data. The lottery settles winner and payment before its highlight starts. The race
 * behind is updated only in Close.
 */
#include "ui/SkinsView.h"

#include <algorithm>
#include <string>

#include "audio/Voice.h"
#include "data/GameSetting.h"
#include "data/SkinsConfig.h"
#include "data/StaticUtils.h"
#include "data/UserData.h"
#include "platform/anim/Animator.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/GameStage.h"
#include "ui/PageScroll.h"
#include "ui/QuickHint.h"
#include "ui/RenderTexManager.h"
#include "ui/RenderWeaponView.h"
#include "ui/UIManager.h"

namespace {

constexpr std::string_view s_screen = "the skins shop";  // whose parts a missing one names

constexpr const char* s_content = "Scroll View/Viewport/Content";

void Show(const vx::Transform* cell, std::string_view child, bool on) {
    vx::NeedChild(cell, child, s_screen)->Object()->SetActive(on);
}

/// A copy of the model template at `modePath` under `mount`, at its origin and unturned.
vx::Transform* Mount(const std::string& modePath, vx::Transform* mount) {
    const vx::SceneObject& t = vx::AssetStore::Get().LoadTemplate(modePath);
    vx::SceneObject* o = vx::Engine::Get().Instantiate(t, mount);
    // The copy is put at the mount's origin explicitly, so an offset stored in the template cannot
    // move the model off its mount.
    o->GetTransform()->SetLocalPosition(glm::vec3(0.f));
    // glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
    o->GetTransform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
    return o->GetTransform();
}

/// Puts a preview model on the layer its camera sees: the model's own object too, since the models carry
/// their renderer on the root.
void OnRenderLayer(vx::Transform* model) {
    model->Object()->SetLayer(RenderTexManager::RenderLayer);
    StaticUtils::SetChildLayer(model, RenderTexManager::RenderLayer);
}

}  // namespace

// The order matters: the cell builders need itemPrefab and both grids, and the preview scene must
// exist before ShowPoleMode and ShowSkinMode, which do nothing while their mounts are missing.
void SkinsView::OnCreate() {
    vx::Transform* t = GetTransform();
    // Clear of a tall phone's notch, in step with the title bar.
    OpeniPhoneX();
    vx::Transform* content = vx::NeedChild(t, s_content, s_screen);
    if (content->ChildCount() < 2) throw vx::ContentError(content->Object()->Path() + ": two pages expected");
    poleGirdTrans = content->GetChild(0);
    skinGirdTrans = content->GetChild(1);
    itemPrefab = vx::NeedChild(t, "ItemPrefab", s_screen);
    skinRawImage = vx::NeedComponent<vx::RawImage>(t, "SkinBg/RawImage", s_screen);
    rightBtn = vx::NeedComponent<vx::Button>(t, "RightBtn", s_screen);
    leftBtn = vx::NeedComponent<vx::Button>(t, "LeftBtn", s_screen);
    unLockPoleBtn = vx::NeedComponent<vx::Button>(t, "UnlockBtn", s_screen);
    unlockSkinTrans = vx::NeedChild(t, "LockSkin", s_screen);
    mask = vx::NeedChild(t, "Mask", s_screen);
    titleText = vx::NeedComponent<vx::Text>(t, "Title/Text", s_screen);
    closeBtn = vx::NeedComponent<vx::Button>(t, "CloseBtn", s_screen);
    pageScroll = vx::NeedComponent<PageScroll>(t, "Scroll View", s_screen);
    pageScroll->OnPageChanged = [this](int page) { OnPageChanged(page); };
    mask->Object()->SetActive(false);

    // The rows are taken by reference because BindCell stores their addresses in the click
    // handlers; a copy made for the loop would leave those pointers dangling.
    for (const SkinsConfig& row : SkinsConfig::Dic()) {
        if (row.isPole)
            AddPoleCell(row);
        else
            AddSkinCell(row);
    }
    ChangeUnlockPoleBtn();

    const vx::SceneObject& render = vx::AssetStore::Get().LoadTemplate("Prefabs/SkinRender");
    renderGO = vx::Engine::Get().Instantiate(render);
    vx::Transform* rt = renderGO->GetTransform();
    skinPos = vx::NeedChild(rt, "Point", s_screen);
    polePos = vx::NeedChild(rt, "PolePoint", s_screen);
    rt->SetPosition({RenderPos[0], RenderPos[1], RenderPos[2]});
    // RenderEuler is in degrees while glm builds a quaternion from radians, hence the conversion.
    rt->SetRotation(glm::quat(glm::radians(glm::vec3(RenderEuler[0], RenderEuler[1], RenderEuler[2]))));
    skinRawImage->Object()->AddComponent<RenderWeaponView>()->InitRenderWeapon(rt, skinRawImage.Get());

    // At the first call there is no skin model yet, so ShowAni passes over it. The second call
    // restarts both models, which leaves their idle animations starting together.
    ShowPoleMode();
    ShowSkinMode();

    closeBtn->onClick.Add(this, &SkinsView::Close);
    // Called once by hand so that title, arrows and unlock button match page 0 before the first
    // page change.
    OnPageChanged(0);
    rightBtn->onClick.Add([this] { pageScroll->pageTo(1); }, this);
    leftBtn->onClick.Add([this] { pageScroll->pageTo(0); }, this);
    unLockPoleBtn->onClick.Add(this, &SkinsView::UnLockPoleClick);
    vx::NeedComponent<vx::Text>(unLockPoleBtn->GetTransform(), "needMoneyText", s_screen)->text =
        std::to_string(GameSetting::inst().BuyPoleNeed);

    // Close compares these with the keys in use then, so trying several items and returning to the
    // first one counts as no change.
    openSkinkey = UserData::UsedSkinKey();
    openPolekey = UserData::UsedPoleKey();
}

// The cell gets its name before BindCell runs, because UpdateState reads the key from it. A pole
// joins unLockPoleList only when it is neither in use nor owned, so the lottery cannot draw one
// the player already has.
void SkinsView::AddPoleCell(const SkinsConfig& row) {
    vx::SceneObject* cell = vx::Engine::Get().Instantiate(*itemPrefab->Object(), poleGirdTrans.Get());
    cell->SetName(row.key);
    cell->SetActive(true);
    vx::Transform* ct = cell->GetTransform();
    // The cell is already a child of the grid at this point, so its own index is the child count
    // minus one.
    PlaceInGrid(ct, poleGirdTrans->ChildCount() - 1);
    if (row.key == UserData::UsedPoleKey())
        poleSelectTrans = ct;
    else if (!UserData::IsOwnGoods(row.key))
        unLockPoleList.emplace_back(ct);
    // Both pages share one cell layout: a pole cell shows a rendered model in "RawImage", a skin
    // cell a sprite in "Image".
    Show(ct, "Image", false);
    Show(ct, "RawImage", true);
    vx::Transform* scene = RenderTexManager::GetInstance()->InitForView(
        vx::NeedComponent<vx::RawImage>(ct, "RawImage", s_screen), CellCameraSize);
    OnRenderLayer(Mount(row.modePath, vx::NeedChild(scene, "Point", s_screen)));
    BindCell(ct, row);
}

void SkinsView::AddSkinCell(const SkinsConfig& row) {
    vx::SceneObject* cell = vx::Engine::Get().Instantiate(*itemPrefab->Object(), skinGirdTrans.Get());
    vx::Transform* ct = cell->GetTransform();
    ct->SetLocalPosition(glm::vec3(0.f));
    ct->SetLocalRotation(glm::quat(1, 0, 0, 0));
    cell->SetName(row.key);
    cell->SetActive(true);
    PlaceInGrid(ct, skinGirdTrans->ChildCount() - 1);
    if (row.key == UserData::UsedSkinKey()) skinSelectTrans = ct;
    vx::NeedComponent<vx::Image>(ct, "Image", s_screen)->SetSprite(row.imagePath);
    BindCell(ct, row);
}

// Needs a cell that already bears its key as name. The handler keeps the cell as a Ref, and
// ItemClick returns at once if that yields none. The row is kept as a plain pointer, so the config
// table must outlive the handler.
void SkinsView::BindCell(vx::Transform* cell, const SkinsConfig& row) {
    UpdateState(cell);
    auto* button = cell->Object()->GetComponent<vx::Button>();
    if (!button) throw vx::ContentError(cell->Object()->Path() + ": a shop cell needs a button");
    button->onClick.Add([this, c = vx::Ref<vx::Transform>(cell), r = &row] { ItemClick(c.Get(), *r); }, this);
}

void SkinsView::PlaceInGrid(vx::Transform* cell, int index) {
    auto* rt = cell->Object()->GetComponent<vx::RectTransform>();
    if (!rt) return;
    // Rows of GridColumns from the top, centred on the page.
    const int col = index % GridColumns, row = index / GridColumns;
    const float stepX = rt->sizeDelta.x + GridGapX, stepY = rt->sizeDelta.y + GridGapY;
    // Index 0 is column 0, row 0 and lands at (-stepX, stepY); index 4 is column 1, row 1 and
    // lands at (0, 0). The second row therefore sits at height zero and later rows go below it.
    rt->anchoredPosition = {(static_cast<float>(col) - (GridColumns - 1) * 0.5f) * stepX,
                            (1.f - static_cast<float>(row)) * stepY};
}

void SkinsView::UpdateState(vx::Transform* cell) {
    if (!cell) return;
    const std::string& key = cell->Object()->Name();
    // The item in use is tested first and shown without a lock, whatever the ownership check would
    // say.
    if (key == UserData::UsedPoleKey() || key == UserData::UsedSkinKey()) {
        Show(cell, "Selected", true);
        Show(cell, "Lock", false);
        return;
    }
    Show(cell, "Selected", false);
    Show(cell, "Lock", !UserData::IsOwnGoods(key));
}

void SkinsView::SetSelected(vx::Transform* cell, bool on) {
    if (cell) Show(cell, "Selected", on);
}

// Runs at set-up and after a lottery, when the list or the coins may have changed. Holding exactly
// the price is enough: at a price of 500, 499 coins gray the button and 500 do not. Only the
// material changes here; UnLockPoleClick checks the coins again on a tap.
void SkinsView::ChangeUnlockPoleBtn() {
    if (unLockPoleList.empty()) {
        unLockPoleBtn->Object()->SetActive(false);
        return;
    }
    // Grayed only: it stays gray until the shop is opened again.
    if (UserData::Inst().Money() < GameSetting::inst().BuyPoleNeed)
        if (auto* image = unLockPoleBtn->Object()->GetComponent<vx::Image>())
            image->material = UIManager::UIGrayMat();
}

void SkinsView::OnPageChanged(int page) {
    // The list is tested as well as the page, so coming back to page 0 does not bring back a
    // button hidden once no locked pole was left.
    unLockPoleBtn->Object()->SetActive(page == 0 && !unLockPoleList.empty());
    unlockSkinTrans->Object()->SetActive(page == 1);
    leftBtn->Object()->SetActive(page != 0);
    rightBtn->Object()->SetActive(page == 0);
    titleText->text = StaticUtils::Language("SkinTitle_" + std::to_string(page));
}

void SkinsView::ItemClick(vx::Transform* item, const SkinsConfig& config) {
    if (!item) return;
    if (!UserData::IsOwnGoods(config.key)) {
        // Skins are earned on the result screen; poles come from the lottery.
        if (!config.isPole) QuickHint::Inst()->AddContent(StaticUtils::Language("@levelLock"));
        Shake(item);
        return;
    }
    // A reference to the member itself, so the assignment further down moves the selection of the
    // right page.
    vx::Ref<vx::Transform>& selected = config.isPole ? poleSelectTrans : skinSelectTrans;
    // A second tap on the item in use leaves the shop.
    if (selected.Get() == item) Close();
    // The key must be saved before UpdateState and the preview calls below, since they read the
    // item in use from UserData and would otherwise draw the old one.
    if (config.isPole)
        UserData::UsedPoleKey(config.key);
    else
        UserData::UsedSkinKey(config.key);
    // The old cell only loses its "Selected" mark; its lock needs no change, as an item that was
    // in use stays owned.
    if (vx::Transform* previous = selected.Get(); previous && previous != item) SetSelected(previous, false);
    selected = item;
    UpdateState(item);
    if (config.isPole)
        ShowPoleMode();
    else
        ShowSkinMode();
}

void SkinsView::Shake(vx::Transform* t) {
    // Finishing a running shake first returns the object to its resting place, so quick repeated
    // taps do not make it drift.
    vx::Tweens::CompleteAll(t);
    vx::Tweens::ShakePosition(t, 0.1f, {10.f, 0.f, 0.f}, 10, 90.f, false, true);
}

void SkinsView::UnLockPoleClick() {
    // A tap during the highlight is dropped, so one run cannot be paid for twice; an empty list
    // leaves nothing to draw.
    if (LotteryRunning() || unLockPoleList.empty()) return;
    UserData& user = UserData::Inst();
    const int price = GameSetting::inst().BuyPoleNeed;
    if (user.Money() < price) {
        Shake(unLockPoleBtn->GetTransform());
        QuickHint::Inst()->AddContent(StaticUtils::Language("@NotEnoughMoney"));
        return;
    }
    const int n = static_cast<int>(unLockPoleList.size());
    _lotteryWinner = vx::Random::Range(0, n);
    // Two full rounds come before the winner, and the remainder by n is the winner again. With n =
    // 3 and winner 1 there are 7 steps, and 7 % 3 = 1.
    _lotterySteps = _lotteryWinner + 2 * n;
    _lotteryPrize = unLockPoleList[static_cast<size_t>(_lotteryWinner)]->Object()->Name();
    // The price, the pole and its use are saved together before the highlight runs; the shop shows the
    // pole when the highlight ends.
    UserData::BuyGoodsAndUse(_lotteryPrize, price);
    mask->Object()->SetActive(true);
    // Cell 0 is lit by hand and counting starts at 1, because each step clears the cell before the
    // one it lights.
    SetSelected(unLockPoleList[0].Get(), true);
    _lotteryAt = 1;
    // The routine returns the wait until its next run, and -1 once the last step is done. That
    // last step runs with _lotteryAt equal to _lotterySteps, so the highlight stops on the winner
    // just before LotteryEnd.
    _lottery = vx::Timers::Get().Routine(this, LotteryStepTime, [this] {
        LotteryStep();
        if (_lotteryAt <= _lotterySteps) return LotteryStepTime;
        LotteryEnd();
        return -1.f;
    });
}

// Switches the old cell off before the new one on. With a single locked pole both are the same
// cell, and the reverse order would leave it dark.
void SkinsView::LotteryStep() {
    const int n = static_cast<int>(unLockPoleList.size());
    SetSelected(unLockPoleList[static_cast<size_t>((_lotteryAt - 1) % n)].Get(), false);
    SetSelected(unLockPoleList[static_cast<size_t>(_lotteryAt % n)].Get(), true);
    Voice::PlaySoundEffect(LotteryTickSound);
    ++_lotteryAt;
}

// _lotteryWinner is still a valid index here because the list keeps its size and order while the
// highlight runs.
void SkinsView::LotteryEnd() {
    const size_t w = static_cast<size_t>(_lotteryWinner);
    vx::Transform* winner = unLockPoleList.at(w).Get();
    _lotteryWinner = -1;
    mask->Object()->SetActive(false);
    _lotteryPrize.clear();
    if (!winner) return;
    if (vx::Transform* previous = poleSelectTrans.Get(); previous && previous != winner)
        SetSelected(previous, false);
    poleSelectTrans = winner;
    // The purchase already made this pole the one in use, so UpdateState marks it selected and
    // removes its lock.
    UpdateState(winner);
    // The pole leaves the list before ChangeUnlockPoleBtn looks at it, so winning the last one
    // hides the button.
    unLockPoleList.erase(unLockPoleList.begin() + static_cast<std::ptrdiff_t>(w));
    ShowPoleMode();
    ChangeUnlockPoleBtn();
}

// Replaces the model under the mount with the one for the saved key. The new model must also be
// put on the render layer, or the preview camera would not see it.
void SkinsView::ShowPoleMode() {
    vx::Transform* mount = polePos.Get();
    if (!mount) return;
    StaticUtils::ClearChild(mount);
    poleRenderTrans = Mount(SkinsConfig::Get(UserData::UsedPoleKey()).modePath, mount);
    ShowAni();
    OnRenderLayer(poleRenderTrans.Get());
}

void SkinsView::ShowSkinMode() {
    vx::Transform* mount = skinPos.Get();
    if (!mount) return;
    StaticUtils::ClearChild(mount);
    skinRenderTrans = Mount(SkinsConfig::Get(UserData::UsedSkinKey()).modePath, mount);
    ShowAni();
    OnRenderLayer(skinRenderTrans.Get());
}

// Restarts both models even when only one was changed, which keeps their animations in step. The
// skin's animator is looked for on the model's root, the pole's also among its children.
void SkinsView::ShowAni() {
    if (vx::Transform* skin = skinRenderTrans.Get())
        if (auto* a = skin->Object()->GetComponent<vx::Animator>()) a->Play("Skin_idle", -1, 0.f);
    if (vx::Transform* pole = poleRenderTrans.Get())
        if (auto* a = pole->Object()->GetComponentInChildren<vx::Animator>()) a->Play("StickSkin", -1, 0.f);
}

void SkinsView::Close() {
    // Later calls do nothing, so the race is updated at most once per opening.
    if (_closing) return;
    _closing = true;
    BaseView::Close();
    GameStage* stage = GameStage::curInst.Get();
    if (!stage) return;
    // The racer at index 0 is re-dressed only if the skin differs from the one noted at opening;
    // an empty list is skipped.
    if (UserData::UsedSkinKey() != openSkinkey && !stage->pList.empty())
        if (Protagonist* racer = stage->pList[0].Get()) racer->Reskin();
    if (UserData::UsedPoleKey() != openPolekey) stage->ChagePole();
}

void SkinsView::OnDestroyed() {
    // The pole was bought when the lottery started: a shop torn down during the highlight has nothing
    // left to hand over.
    _lotteryPrize.clear();
    _lotteryWinner = -1;
    // The large preview's raw image takes its render scene along; this covers a set-up cut short before.
    if (vx::SceneObject* r = renderGO.Get(); r && !r->DestroyPending()) vx::Engine::Get().Destroy(r);
    BaseView::OnDestroyed();
}

VX_REGISTER_COMPONENT(SkinsView, "SkinsView");
