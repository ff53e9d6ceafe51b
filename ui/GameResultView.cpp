/*
 * Shows the result of a race and carries the skin progress forward. OnCreate binds the widgets and
 * calls Fill, which reads the rank from the current stage, saves the new progress at once and
 * starts a delayed count on the bar; CountDone then reveals the buttons to suit the saved total.
 * Both buttons end in BackHome, and the saved progress, not the number on the bar, decides whether
 * a skin is handed over. With no skin left to earn, the count is skipped and the next button shows
 * immediately.
 */
#include "ui/GameResultView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "audio/Voice.h"
#include "data/GameSetting.h"
#include "data/StaticUtils.h"
#include "data/UserData.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/tween/Tweens.h"
#include "race/GameStage.h"
#include "ui/HomeView.h"
#include "ui/UIManager.h"

namespace {

constexpr std::string_view s_screen = "the result screen";  // whose parts a missing one names

std::string PercentText(int percent) {
    return std::to_string(percent) + "%";
}

}  // namespace

int GameResultView::ProgressGain(int racers, int rank) {
    // Each place gained doubles the result: with a setting of 5 and 4 racers, rank 4 adds 5, rank
    // 3 adds 10 and rank 1 adds 40.
    return static_cast<int>(static_cast<float>(GameSetting::inst().SkinProgressByRank) *
                            std::pow(2.f, static_cast<float>(racers - rank)));
}

const SkinsConfig* GameResultView::NextSkin() {
    // Rows flagged isPole are passed over even when not owned.
    for (const SkinsConfig& row : SkinsConfig::Dic())
        if (!row.isPole && !UserData::IsOwnGoods(row.key)) return &row;
    return nullptr;
}

void GameResultView::OnCreate() {
    vx::Transform* t = GetTransform();
    nextBtn = vx::NeedComponent<vx::Button>(t, "NextBtn", s_screen);
    firstImage = vx::NeedChild(t, "Top/RankNum/Image", s_screen);
    rankText = vx::NeedComponent<vx::Text>(t, "Top/RankNum/num", s_screen);
    titleText = vx::NeedComponent<vx::Text>(t, "Top/TitleText", s_screen);
    newSkinTrans = vx::NeedChild(t, "NewSkin", s_screen);
    skinBg = vx::NeedComponent<vx::Image>(t, "NewSkin/bg", s_screen);
    skinBar = vx::NeedComponent<vx::Image>(t, "NewSkin/bar", s_screen);
    skinProgressText = vx::NeedComponent<vx::Text>(t, "NewSkin/Text", s_screen);
    completeIcon = vx::NeedComponent<vx::Image>(t, "NewSkin/Icon", s_screen);
    noThanksBtn = vx::NeedComponent<vx::Button>(t, "NoThanksBtn", s_screen);
    // These two are looked up without the required-part check, so later uses test them for null.
    _barTrack = t->Find("NewSkin/barBg");
    _shadow = Find<vx::Image>(t, "NewSkin/bg/Shadow");
    // Clear of a tall phone's notch, in step with the title bar.
    OpeniPhoneX();
    nextBtn->onClick.Add(this, &GameResultView::NextBtnClick);
    noThanksBtn->onClick.Add(this, &GameResultView::NoThanksBtnClick);
    Fill();
}

void GameResultView::Fill() {
    Voice::StopBackgroundMusic();
    Voice::PlaySoundEffect("SFX:finish");
    // Wide, so that an edited counter at the int minimum cannot overflow.
    vx::NeedComponent<vx::Text>(GetTransform(), "Top/LevelNum/Text", s_screen)->text =
        std::to_string(static_cast<int64_t>(UserData::latelyLevel()) - 1);

    // The finished stage stays until the home screen builds the next one; a screen opened outside a race
    // (a preview) shows a lone winner.
    GameStage* stage = GameStage::curInst.Get();
    const bool raced = stage && !stage->pList.empty() && stage->pList[0];
    const int rank = raced ? stage->pList[0]->Data().rank : 1;
    const int racers = raced ? static_cast<int>(stage->pList.size()) : 1;
    firstImage->Object()->SetActive(rank == 1);
    titleText->text = StaticUtils::Language("RankTitle_" + std::to_string(rank));
    rankText->text = std::to_string(rank) + " " + StaticUtils::Language("rank_" + std::to_string(rank));

    skinConfig = NextSkin();
    if (!skinConfig) {
        nextBtn->Object()->SetActive(true);
        newSkinTrans->Object()->SetActive(false);
        return;
    }
    const int p = UserData::GetSkinProgress();
    ShowProgress(static_cast<float>(p));
    skinBg->SetSprite(skinConfig->imagePath + "_Bg");
    skinBar->SetSprite(skinConfig->imagePath + "_Bar");
    if (_shadow) _shadow->SetSprite(skinConfig->imagePath);
    // From 35 with a gain of 40, 75 is saved below while the bar still shows 35 and counts up
    // later.
    const int gain = ProgressGain(racers, rank);
    // Saved before the count runs, so leaving during it keeps the progress; an edited save near the int
    // maximum stays there.
    const int total = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(p) + gain, INT_MIN, INT_MAX));
    UserData::GetSkinProgress(total);
    // A delayed tween rather than a timed call: the window is not active yet while it is created.
    vx::Tweens::Value(
        static_cast<float>(p), static_cast<float>(total), CountTime, [this](float v) { ShowProgress(v); },
        this)
        .SetDelay(CountDelay)
        .OnComplete([this] { CountDone(); });
}

void GameResultView::ShowProgress(float percent) {
    // The cast drops the fraction, so 37.9 reads "37%" while the bar fills to 0.379.
    skinProgressText->text = PercentText(static_cast<int>(percent));
    skinBar->fillAmount = percent / 100.f;
}

void GameResultView::CountDone() {
    vx::Transform* next = nextBtn->GetTransform();
    nextBtn->Object()->SetActive(true);
    // Zero first, so the tween has something to grow from; the button would otherwise appear at
    // full size.
    next->SetLocalScale(glm::vec3(0.f));
    vx::Tweens::Scale(next, 1.f, ButtonGrowTime);
    vx::Text* caption = nextBtn->Object()->GetComponentInChildren<vx::Text>();
    if (!caption) throw vx::ContentError(nextBtn->Object()->Path() + ": no caption label");
    if (UserData::GetSkinProgress() < 100) {
        StaticUtils::SetString(caption, "Next");
        return;
    }
    skinBar->Object()->SetActive(false);
    skinProgressText->Object()->SetActive(false);
    if (_barTrack) _barTrack->Object()->SetActive(false);
    completeIcon->SetSprite(skinConfig->imagePath);
    completeIcon->Object()->SetActive(true);
    StaticUtils::SetString(caption, "GetIt");
    // With the count's own delay and length before it, this comes about 6 s after opening: 2.5 +
    // 0.5 + 3.
    StaticUtils::DelayToDo(this, NoThanksDelay, [this] { noThanksBtn->Object()->SetActive(true); });
}

void GameResultView::NextBtnClick() {
    // The object lives on until the end of the frame after Close, so a second click in that time
    // would otherwise claim the reward or open a home screen again.
    if (Object()->DestroyPending()) return;
    // skinConfig is null once every skin is owned, and a full stored progress could still be there
    // then.
    if (UserData::GetSkinProgress() >= 100 && skinConfig) {
        UserData::TakeSkinReward(skinConfig->key);
    }
    BackHome();
}

void GameResultView::NoThanksBtnClick() {
    if (Object()->DestroyPending()) return;
    BackHome();
    // Still valid after BackHome: Close only schedules the destruction, and the call uses no
    // member.
    UserData::GetSkinProgress(0);
}

void GameResultView::BackHome() {
    Close();
    UIManager::OpenWindow<HomeView>();
}

VX_REGISTER_COMPONENT(GameResultView, "GameResultView");
