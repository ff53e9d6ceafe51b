/*
 * Drives the result window that follows a finish, from the rank it shows to the skin progress it
 * pays out. Each case sets the saved counters, builds a stage with the player at a chosen rank,
 * and only then opens the window, which reads both and saves the new progress at once. Simulated
 * time then carries the window through its wait, the bar's count and the late decline button.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "data/SkinsConfig.h"
#include "data/UserData.h"
#include "platform/core/Log.h"
#include "tests/ui/FinishScreenFixture.h"
#include "ui/GameResultView.h"
#include "ui/HomeView.h"
#include "ui/UIManager.h"

namespace {

using ResultScreenTest = vxtest::FinishScreenTest;

// Looks at the parents too, so a button that is itself active inside a hidden group counts as not
// shown.
bool Shown(const vx::Component* c) {
    return c->Object()->ActiveInHierarchy();
}
std::string Caption(GameResultView* v) {
    return v->nextBtn->Object()->GetComponentInChildren<vx::Text>()->text;
}

TEST_F(ResultScreenTest, ShowsTheLevelJustPlayedAndTheRankWithItsTitle) {
    struct Case {
        int rank;
        const char *title, *rankText;
    };
    for (const Case& c : {Case{1, "YOU WIN", "1 st"}, Case{2, "SECOND PLACE", "2 nd"},
                          Case{3, "THIRD PLACE", "3 rd"}, Case{4, "FOURTH PLACE", "4 th"}}) {
        // Set before RaceWith, which names the stage template after the current level. The window
        // shows the counter minus one, here 6 - 1 = 5.
        UserData::latelyLevel(6);  // the finish has already moved the counter past level 5
        RaceWith(4, c.rank);
        GameResultView* v = UIManager::OpenWindow<GameResultView>();
        EXPECT_EQ(v->titleText->text, c.title);
        EXPECT_EQ(v->rankText->text, c.rankText);
        EXPECT_EQ(v->firstImage->Object()->ActiveSelf(), c.rank == 1) << c.rank;
        EXPECT_EQ(BaseView::Find<vx::Text>(v->GetTransform(), "Top/LevelNum/Text")->text, "5");
        UIManager::GetInst()->CloseAllWindow();
        Step();
    }
}

// Counters edited to the ends of the int range show and save without overflow.
TEST_F(ResultScreenTest, EditedCountersAtTheIntLimitsNeitherWrapNorOverflow) {
    struct Case {
        int level, progress;
        const char* levelText;
        int saved;
    };
    // Rank 1 of 4 earns 40, so both progress values would pass INT_MAX and must stop there. The
    // level shown is one less than the counter, and for INT_MIN that no longer fits an int, hence
    // -2147483649.
    for (const Case& c : {Case{INT_MIN, INT_MAX, "-2147483649", INT_MAX},
                          Case{INT_MAX, INT_MAX - 1, "2147483646", INT_MAX}}) {
        SCOPED_TRACE(c.levelText);
        UserData::latelyLevel(c.level);
        UserData::GetSkinProgress(c.progress);
        RaceWith(4, 1);
        GameResultView* v = UIManager::OpenWindow<GameResultView>();
        EXPECT_EQ(BaseView::Find<vx::Text>(v->GetTransform(), "Top/LevelNum/Text")->text, c.levelText);
        EXPECT_EQ(UserData::GetSkinProgress(), c.saved);
        UIManager::GetInst()->CloseAllWindow();
        Step();
    }
}

TEST_F(ResultScreenTest, ARankWithoutTitleLeavesItEmptyAndLogs) {
    vx::LogCapture log;
    // With rank 5 both the title and the suffix are missing. The number still appears, followed by
    // the separating space, and two errors are logged.
    RaceWith(4, 5);
    GameResultView* v = UIManager::OpenWindow<GameResultView>();
    EXPECT_EQ(v->titleText->text, "");
    EXPECT_EQ(v->rankText->text, "5 ");
    EXPECT_EQ(log.Count(vx::LogLevel::Error), 2);
}

// The gain is SkinProgressByRank (5) x 2^(racers - rank); the bar counts up from the saved value.
TEST_F(ResultScreenTest, SkinProgressGrowsByRankAndOffersTheSkinAtAHundred) {
    struct Case {
        int racers, rank, before, after;
        const char* caption;
    };
    // Rank 2 of 4 earns 5 x 2^2 = 20, taking 70 to 90. Last place earns the bare 5, and 95 + 40 =
    // 135 shows that the saved value is not cut at 100.
    for (const Case& c : {Case{1, 1, 0, 5, "NEXT"}, Case{2, 1, 10, 20, "NEXT"}, Case{3, 3, 50, 55, "NEXT"},
                          Case{4, 2, 70, 90, "NEXT"}, Case{4, 1, 95, 135, "GET IT"}}) {
        SCOPED_TRACE(std::to_string(c.racers) + " racers, rank " + std::to_string(c.rank));
        EXPECT_EQ(GameResultView::ProgressGain(c.racers, c.rank), c.after - c.before);
        UserData::GetSkinProgress(c.before);
        RaceWith(c.racers, c.rank);
        GameResultView* v = UIManager::OpenWindow<GameResultView>();
        ASSERT_NE(v->skinConfig, nullptr);
        EXPECT_EQ(v->skinConfig->key, "202");  // the first skin not owned ("201" always is)
        EXPECT_EQ(v->skinBar->SpriteName(), v->skinConfig->imagePath + "_Bar");
        EXPECT_EQ(v->skinBg->SpriteName(), v->skinConfig->imagePath + "_Bg");
        EXPECT_EQ(UserData::GetSkinProgress(), c.after);  // saved before the count runs
        EXPECT_EQ(v->skinProgressText->text, std::to_string(c.before) + "%");
        Run(2.9);  // 2.5 s wait, 0.5 s count: the button waits for the bar
        EXPECT_FALSE(Shown(v->nextBtn.Get()));
        // Now 3.1 s after opening, just past the 3.0 s at which the count ends.
        Run(0.2);
        EXPECT_TRUE(Shown(v->nextBtn.Get()));
        EXPECT_EQ(Caption(v), c.caption);
        const bool full = c.after >= 100;
        EXPECT_EQ(Shown(v->completeIcon.Get()), full);
        EXPECT_EQ(Shown(v->skinBar.Get()), !full);
        if (!full) {
            EXPECT_EQ(v->skinProgressText->text, std::to_string(c.after) + "%");
            EXPECT_FLOAT_EQ(v->skinBar->fillAmount, c.after / 100.f);
        } else {
            EXPECT_EQ(v->completeIcon->SpriteName(), v->skinConfig->imagePath);
            // Brings the total to 5.9 s with the decline button still hidden; the next step
            // reaches 6.1 s, so it appears about 3 s after the main button.
            Run(2.8);
            EXPECT_FALSE(Shown(v->noThanksBtn.Get()));
            Run(0.2);
            EXPECT_TRUE(Shown(v->noThanksBtn.Get()));
        }
        UIManager::GetInst()->CloseAllWindow();
        Step();
    }
}

TEST_F(ResultScreenTest, NextTakesTheFullSkinAndNoThanksDeclinesIt) {
    for (bool take : {false, true}) {  // declined first: the same skin is then earned again
        UserData::GetSkinProgress(95);
        RaceWith(4, 1);
        GameResultView* v = UIManager::OpenWindow<GameResultView>();
        // Past the 6.1 s by which the decline button is known to show.
        Run(6.2);
        ASSERT_TRUE(Shown(v->noThanksBtn.Get()));
        ASSERT_TRUE((take ? v->nextBtn : v->noThanksBtn)->Click());
        EXPECT_EQ(UserData::IsOwnGoods("202"), take);
        EXPECT_EQ(UserData::UsedSkinKey(), take ? "202" : "201");
        // Both answers use up the progress, so each round has to set 95 again.
        EXPECT_EQ(UserData::GetSkinProgress(), 0);
        EXPECT_NE(UIManager::GetInst()->GetOpenWindow<HomeView>(), nullptr);
        // The click only marks the window for destruction, so v can still be read here; it must
        // not be used after the Step below.
        EXPECT_TRUE(v->Object()->DestroyPending());
        UIManager::GetInst()->CloseAllWindow();
        GameStage::DestroyStage();
        Step();
    }
}

TEST_F(ResultScreenTest, WithEverySkinOwnedOnlyTheNextButtonShowsAndTheProgressStays) {
    for (const SkinsConfig& row : SkinsConfig::Dic())
        if (!row.isPole) UserData::BuyGoodsAndUse(row.key);
    // A win among four would add 40, so an unchanged 40 at the end proves that nothing was paid
    // out.
    UserData::GetSkinProgress(40);
    RaceWith(4, 1);
    GameResultView* v = UIManager::OpenWindow<GameResultView>();
    EXPECT_EQ(v->skinConfig, nullptr);
    EXPECT_TRUE(Shown(v->nextBtn.Get()));
    EXPECT_FALSE(v->newSkinTrans->Object()->ActiveSelf());
    // Runs beyond the 3 s of wait and count, so a delayed payout would be caught too.
    Run(4);
    EXPECT_EQ(UserData::GetSkinProgress(), 40);
}

}  // namespace
