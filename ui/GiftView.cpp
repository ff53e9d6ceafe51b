/*
 * Runs a weighted draw without replacement over a grid of chests. OnCreate picks the prize row for
 * the player's rank and splits it into giftList and weightList, which stay matched by index while
 * BoxClick draws from them and erases what it drew. A tap pays through UserData, and
 * OnBoxKeyChange recolours the key icons when the count changes. When keys or prizes run out,
 * BoxClick brings up the buttons for a refill or for the result screen. Meanwhile OnFrame plays a
 * tip animation on the unopened cells in tipsBoxList.
 */
#include "ui/GiftView.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "audio/Voice.h"
#include "data/GameSetting.h"
#include "data/StaticUtils.h"
#include "data/UserData.h"
#include "platform/anim/Animator.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/GameStage.h"
#include "race/LUtils.h"
#include "ui/GameResultView.h"
#include "ui/TitleView.h"
#include "ui/UIManager.h"

namespace {

constexpr std::string_view s_screen = "the chest screen";  // whose parts a missing one names

/// The integers of a prize row's field ("400+20+20"); a piece that is no integer is a content error.
std::vector<int> SplitInts(std::string_view joined, std::string_view field) {
    std::vector<int> out;
    size_t start = 0;
    // The test is <= so that an empty last piece is still parsed and rejected: "400+" has length 4
    // and comes back with start 4. For "400+20+20" the pieces start at 0, 4 and 7, then start
    // becomes 10, past the length of 9, and the loop ends.
    while (start <= joined.size()) {
        const size_t end = std::min(joined.find('+', start), joined.size());
        const std::string_view piece = joined.substr(start, end - start);
        int v = 0;
        const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        // The pointer test catches leftovers such as "20x", which from_chars would accept as 20;
        // the error code catches empty pieces and numbers too large for int.
        if (ec != std::errc() || ptr != piece.data() + piece.size())
            throw vx::ContentError("GiftConfig " + std::string(field) + ": \"" + std::string(joined) +
                                   "\" is not a list of integers joined by \"+\"");
        out.push_back(v);
        start = end + 1;
    }
    return out;
}

vx::Animator* AnimatorUnder(vx::Transform* t) {
    if (vx::Animator* a = t->Object()->GetComponentInChildren<vx::Animator>()) return a;
    throw vx::ContentError(t->Object()->Path() + ": no animator for the chest animations");
}

}  // namespace

void GiftView::OnCreate() {
    vx::Transform* t = GetTransform();
    title1 = vx::NeedChild(t, "Panel/Top/Title1", s_screen);
    title2 = vx::NeedChild(t, "Panel/Top/Title2", s_screen);
    gridTrans = vx::NeedChild(t, "Panel/Grid", s_screen);
    itemTemplate = vx::NeedChild(t, "Panel/Item", s_screen);
    panelGO = vx::NeedChild(t, "Panel", s_screen)->Object();
    keyCountTrans = vx::NeedChild(t, "keys", s_screen);
    std::vector<vx::Image*> keyImages;
    keyCountTrans->Object()->GetComponentsInChildren(keyImages);
    keys.assign(keyImages.begin(), keyImages.end());
    noThanksBtn = vx::NeedComponent<vx::Button>(t, "NoThanksBtn", s_screen);
    getKeyBtn = vx::NeedComponent<vx::Button>(t, "GetkeysBtn", s_screen);

    // A screen opened outside a race (a preview) shows the winner's chests.
    GameStage* stage = GameStage::curInst.Get();
    // The first racer in the list is taken as the player.
    rank = stage && !stage->pList.empty() && stage->pList[0] ? stage->pList[0]->Data().rank : 1;
    (rank == 1 ? title2 : title1)->Object()->SetActive(false);

    UserData::Inst().OnBoxKeyChange.Add(this, &GiftView::OnBoxKeyChange);
    OnBoxKeyChange(UserData::Inst().HasBoxKey());

    // A rank past the last row (every place after the first) takes the last row.
    const int rows = static_cast<int>(GiftConfig::Dic().size());
    // With 2 rows, rank 5 asks for row 2. Only the address is kept, and BoxClick reads the row
    // again later, so the row must outlive this screen.
    config = &GiftConfig::Get(std::min(rank, rows));
    giftList = SplitInts(config->boxGift, "boxGift");
    weightList = SplitInts(config->wight, "wight");
    // BoxClick uses one drawn index for both lists, so they must start out equally long.
    if (giftList.size() != weightList.size())
        throw vx::ContentError("GiftConfig row " + config->key + ": as many weights as prizes are needed");
    vx::NeedComponent<vx::Text>(t, "Panel/Top/Money/Text", s_screen)->text = std::to_string(config->high);

    for (int i = 0; i < BoxCount; ++i) {
        vx::SceneObject* cell = vx::Engine::Get().Instantiate(*itemTemplate->Object(), gridTrans.Get());
        // Distinct names: a click is addressed by its path.
        cell->SetName("Item_" + std::to_string(i));
        SetupCell(cell->GetTransform(), i);
        tipsBoxList.emplace_back(cell->GetTransform());
    }

    // Clear of a tall phone's notch, in step with the title bar.
    OpeniPhoneX();
    noThanksBtn->onClick.Add(this, &GiftView::NoThanksBtnClick);
    // The screen shows keys of its own.
    if (TitleView* title = TitleView::inst.Get()) title->SetKeyTrans(false);
    getKeyBtn->onClick.Add(this, &GiftView::GetKeyBtnClick);
}

void GiftView::SetupCell(vx::Transform* cell, int index) {
    cell->Object()->SetActive(true);
    if (rank == 1)
        vx::NeedChild(cell, "winBg", s_screen)->Object()->SetActive(false);
    else if (auto* own = cell->Object()->GetComponent<vx::Image>())
        own->SetEnabled(false);
    // Rows of GridColumns around the grid's centre, in reading order.
    if (auto* rt = cell->Object()->GetComponent<vx::RectTransform>()) {
        // Rounds up, so a part-filled last row would count too: (9 + 3 - 1) / 3 = 3.
        const int rows = (BoxCount + GridColumns - 1) / GridColumns;
        const glm::vec2 step = rt->sizeDelta + glm::vec2(GridGap);
        const int col = index % GridColumns, row = index / GridColumns;
        // Index 0 lands one step left and one step up; index 5 is column 2, row 1, so one step
        // right at height 0. Row 0 gets the largest y because y grows upwards.
        rt->anchoredPosition = {(static_cast<float>(col) - (GridColumns - 1) * 0.5f) * step.x,
                                ((rows - 1) * 0.5f - static_cast<float>(row)) * step.y};
    }
    vx::Button* box = vx::NeedComponent<vx::Button>(cell, "Box", s_screen);
    box->onClick.Add([this, b = vx::Ref<vx::Button>(box)] { BoxClick(b.Get()); }, this);
}

void GiftView::OnFrame() {
    // The empty-list test also protects PlayTip, which takes a remainder by the list's size. While
    // the panel is inactive the countdown stands still.
    if (!panelGO || !panelGO->ActiveInHierarchy() || tipsBoxList.empty()) return;
    nextTipsTime -= vx::Time::DeltaTime();
    // The countdown starts at 0, so the first tip plays on the first frame that gets this far.
    if (nextTipsTime <= 0.f) PlayTip();
}

void GiftView::PlayTip() {
    const int n = static_cast<int>(tipsBoxList.size());
    // A new round begins with a shuffle whenever the count is a multiple of the cells left. The
    // count is not reset when a chest opens: after 8 tips with 8 cells left, 8 % 8 = 0 starts a
    // fresh round early.
    if (tipsCount % n == 0) {
        for (int index = n - 1; index >= 0; --index) {
            const int j = vx::Random::Range(0, index);
            std::swap(tipsBoxList[static_cast<size_t>(index)], tipsBoxList[static_cast<size_t>(j)]);
        }
    }
    if (vx::Transform* cell = tipsBoxList[static_cast<size_t>(tipsCount % n)].Get())
        AnimatorUnder(cell)->Play("anim_chest_tips", -1, 0.f);
    // Set afresh, not added to the remainder, so one long frame brings one tip and no burst of
    // late ones.
    nextTipsTime = tipsTime;
    ++tipsCount;
}

void GiftView::BoxClick(vx::Button* box) {
    UserData& user = UserData::Inst();
    if (!box || user.HasBoxKey() <= 0) return;
    // The chest stays visible until the timer below hides it; without this a second tap in that
    // second could spend another key on it.
    box->interactable = false;
    Voice::PlaySoundEffect("SFX:boxOpen");
    // SetupCell finds "Box" directly under the cell, so the button's parent is the entry held in
    // tipsBoxList.
    vx::Transform* cell = box->GetTransform()->Parent();
    std::erase_if(tipsBoxList, [cell](const vx::Ref<vx::Transform>& c) { return c.Get() == cell; });
    nextTipsTime = 2.f;

    // The prize is drawn at the tap and belongs to no chest beforehand. The index is valid in both
    // lists until the erasures below.
    const int index = LUtils::RandomIndex(weightList);
    const int amount = giftList.at(static_cast<size_t>(index));
    // The coins fly from the chest to the title bar's counter, which counts up to the new amount.
    if (TitleView* title = TitleView::inst.Get())
        if (auto* r = box->Object()->GetComponent<vx::RectTransform>())
            title->FlyCoins(r->ScreenCenter(), amount);
    // The key and the coins are saved together before the chest opens.
    user.OpenChest(amount);
    AnimatorUnder(box->GetTransform())->Play("anim_chest_open", -1, 0.f);
    vx::Transform* content = vx::NeedChild(cell, "Content", s_screen);
    // Both references are tested when the timer fires, since either object may be gone by then.
    StaticUtils::DelayToDo(this, OpenTime,
                           [b = vx::Ref<vx::Button>(box), c = vx::Ref<vx::Transform>(content)] {
                               if (b) b->Object()->SetActive(false);
                               if (c) c->Object()->SetActive(true);
                           });
    // The prize is filled in at once, but Content itself is switched on by the timer, after the
    // opening animation has had its second.
    vx::NeedChild(content, "Money", s_screen)->Object()->SetActive(true);
    vx::NeedComponent<vx::Text>(content, "Money/Text", s_screen)->text = std::to_string(amount);
    // Compares amounts, not positions, so any prize equal to the row's high value keeps "High" and
    // loses "Low".
    vx::NeedChild(content, amount == config->high ? "Low" : "High", s_screen)->Object()->SetActive(false);
    // Both lists lose the same position: prizes 400, 20, 20 with weights 1, 5, 5 and index 1 leave
    // 400, 20 with 1, 5.
    giftList.erase(giftList.begin() + index);
    weightList.erase(weightList.begin() + index);

    // The key count is read again here because OpenChest has just spent one.
    if (user.HasBoxKey() > 0 && !giftList.empty()) return;
    // With no prizes left a refill would buy nothing, so only the way out is offered, and without
    // the delay.
    if (giftList.empty()) {
        noThanksBtn->Object()->SetActive(true);
        return;
    }
    getKeyBtn->Object()->SetActive(true);
    keyCountTrans->Object()->SetActive(false);
    // The handle is kept so that GetKeyBtnClick can cancel the button.
    showNoThanksBtn =
        StaticUtils::DelayToDo(this, NoThanksDelay, [this] { noThanksBtn->Object()->SetActive(true); });
}

void GiftView::NoThanksBtnClick() {
    // A second click arriving before the screen is gone would otherwise open another result
    // screen.
    if (_leaving) return;
    _leaving = true;
    Close();
    UIManager::OpenWindow<GameResultView>();
}

void GiftView::GetKeyBtnClick() {
    // Stopped first, or the no-thanks button would still appear up to 5 seconds later, over a
    // screen with keys again.
    showNoThanksBtn.Stop();
    UserData::Inst().HasBoxKey(GameSetting::inst().MaxKeyCount);
    noThanksBtn->Object()->SetActive(false);
    getKeyBtn->Object()->SetActive(false);
    keyCountTrans->Object()->SetActive(true);
}

void GiftView::OnBoxKeyChange(int value) {
    // Entry 0 is the row's own image, so icon i stands for the i-th key: a count of 1 leaves
    // entries 0 and 1 plain and grays 2 and onwards.
    for (size_t i = 0; i < keys.size(); ++i)
        if (vx::Image* key = keys[i].Get())
            key->material = value < static_cast<int>(i) ? UIManager::UIGrayMat() : nullptr;
}

void GiftView::AnimEnd() {
    if (auto* own = Object()->GetComponent<vx::Animator>()) own->SetEnabled(false);
}

void GiftView::Close() {
    BaseView::Close();
    // Must name the same object and method as the Add in OnCreate, or key changes would keep
    // calling a closed screen.
    UserData::Inst().OnBoxKeyChange.Remove(this, &GiftView::OnBoxKeyChange);
}

void GiftView::OnAnimationEvent(std::string_view name, const vx::AnimationEventArg&) {
    if (name == "AnimEnd") AnimEnd();
}

VX_REGISTER_COMPONENT(GiftView, "GiftView");
