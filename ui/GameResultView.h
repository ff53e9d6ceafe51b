#pragma once
#include "data/SkinsConfig.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/BaseView.h"

/// The result screen after the player's finish: the level just played, the rank with its title, and the
/// progress toward the next character skin, which grows with every finish by the rank and is taken at
/// 100 %. Filled once at creation; the next and no-thanks buttons lead back to a new home screen.
class GameResultView : public BaseView {
public:
    static constexpr const char* ClassName = "GameResultView";
    /// Seconds from the opening to the start of the progress count.
    static constexpr float CountDelay = 2.5f;
    /// Seconds the progress counts up.
    static constexpr float CountTime = 0.5f;
    /// Seconds the next button takes to grow in.
    static constexpr float ButtonGrowTime = 0.4f;
    /// Seconds after a full bar before the no-thanks button shows.
    static constexpr float NoThanksDelay = 3.f;

    vx::Ref<vx::Button> nextBtn;              ///< "NextBtn"; its first label is the caption
    vx::Ref<vx::Transform> firstImage;        ///< "Top/RankNum/Image": the winner's badge
    vx::Ref<vx::Text> rankText;               ///< "Top/RankNum/num": "2 nd"
    vx::Ref<vx::Text> titleText;              ///< "Top/TitleText": "SECOND PLACE"
    vx::Ref<vx::Transform> newSkinTrans;      ///< "NewSkin": the skin-progress group
    vx::Ref<vx::Image> skinBg;                ///< "NewSkin/bg": the earned skin's card
    vx::Ref<vx::Image> skinBar;               ///< "NewSkin/bar": filled up to the progress
    vx::Ref<vx::Text> skinProgressText;       ///< "NewSkin/Text": "35%"
    vx::Ref<vx::Image> completeIcon;          ///< "NewSkin/Icon": the skin's picture, shown at 100 %
    vx::Ref<vx::Button> noThanksBtn;          ///< "NoThanksBtn"
    const SkinsConfig* skinConfig = nullptr;  ///< the skin being earned; null when every skin is owned

    /// Binds the widgets (a missing one is a content error), subscribes the buttons and fills the view.
    void OnCreate() override;
    /// Takes the skin when the progress is full (and resets it), then back to a new home screen.
    void NextBtnClick();
    /// Back to a new home screen; the progress goes back to 0 without the skin.
    void NoThanksBtnClick();

    /// Progress (percent) one finish adds: SkinProgressByRank x 2^(racers - rank), truncated.
    static int ProgressGain(int racers, int rank);
    /// The first character skin, in table order, that the player does not own; null when none is left.
    static const SkinsConfig* NextSkin();

private:
    void Fill();
    void ShowProgress(float percent);
    void CountDone();
    void BackHome();
    // Track behind the bar, a silhouette of the skin on its card (optional parts of the layout).
    vx::Ref<vx::Transform> _barTrack;
    vx::Ref<vx::Image> _shadow;
};
