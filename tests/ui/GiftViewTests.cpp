/*
 * Checks the weighted draw behind the chest rewards, the chest screen itself and the choice of
 * screen after a finish. The draw is tested first with fixed values and then statistically against
 * the weights in the gift table. The screen tests set the key count and the finishing rank before
 * opening GiftView, because the row, the title and the keys on show follow from them, and then
 * click chests and run the clock. Money and keys change at the click, while the chest's content
 * appears about a second later, so the two are checked at different moments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/GiftConfig.h"
#include "data/UserData.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "race/LUtils.h"
#include "tests/ui/FinishScreenFixture.h"
#include "ui/GameResultView.h"
#include "ui/GameUIView.h"
#include "ui/GiftView.h"
#include "ui/UIManager.h"

namespace {

// Splits a list joined by plus signs: "0+5+0+5" gives {0, 5, 0, 5}. Every piece must start with a
// number, since std::stoi throws on an empty or non-numeric one.
std::vector<int> Ints(const std::string& joined) {
    std::vector<int> out;
    size_t start = 0;
    for (size_t end; (end = joined.find('+', start)) != std::string::npos; start = end + 1)
        out.push_back(std::stoi(joined.substr(start, end - start)));
    // The last number has no plus sign after it, so the loop leaves it over; a string without any
    // plus sign is handled here alone.
    out.push_back(std::stoi(joined.substr(start)));
    return out;
}

TEST(LUtilsRandomIndex, EachWeightClaimsAThousandDrawValuesPerUnit) {
    // With 1000 draw values per unit, index 1 owns 0 to 4999 and index 3 owns 5000 to 9999. The
    // zero weights own nothing, so 5000 goes straight from index 1 to index 3.
    const std::vector<int> w{0, 5, 0, 5};
    for (const auto& [r, index] : {std::pair{0, 1}, {4999, 1}, {5000, 3}, {9999, 3}})
        EXPECT_EQ(LUtils::WeightedIndex(w, r), index) << r;
    // With nothing to choose from, because the list is empty or its weights sum to zero, the draw
    // falls back to index 0.
    EXPECT_EQ(LUtils::RandomIndex(std::vector<int>{}), 0);
    EXPECT_EQ(LUtils::RandomIndex(std::vector<int>{0, 0}), 0);
}

TEST(LUtilsRandomIndex, SeededDrawsLandOnTheChestTableWeights) {
    for (const GiftConfig& row : GiftConfig::Dic()) {
        const std::vector<int> w = Ints(row.wight);
        int total = 0;
        for (int x : w) total += x;
        constexpr int Draws = 200000;
        std::vector<int> count(w.size(), 0);
        // Seeding again for each row makes its counts repeatable and independent of how many rows
        // came before.
        vx::Random::Seed(11);
        // at() throws if the draw returns an index outside the row, so a bad index cannot go
        // uncounted.
        for (int i = 0; i < Draws; ++i) ++count.at(static_cast<size_t>(LUtils::RandomIndex(w)));
        for (size_t i = 0; i < w.size(); ++i) {
            // For a weight holding half the total, 100000 hits are expected with a deviation of
            // about 224, so the tolerance is near 1119. The extra 1 keeps it above zero where p is
            // 0 or 1 and the deviation vanishes.
            const double p = static_cast<double>(w[i]) / total, expected = Draws * p;
            // Five standard deviations of a binomial count.
            EXPECT_NEAR(count[i], expected, 5 * std::sqrt(expected * (1 - p)) + 1) << row.key << " #" << i;
        }
    }
}

class ChestScreenTest : public vxtest::FinishScreenTest {
protected:
    // Keys and race result are set before the window opens so that the view is built from them.
    GiftView* Open(int racers, int rank, int keys = 3) {
        UserData::Inst().HasBoxKey(keys);
        RaceWith(racers, rank);
        return UIManager::OpenWindow<GiftView>();
    }
    static vx::Transform* Cell(GiftView* v, int i) { return v->gridTrans->Find("Item_" + std::to_string(i)); }
    static vx::Button* Box(GiftView* v, int i) { return BaseView::Find<vx::Button>(Cell(v, i), "Box"); }
    // Asks for the whole chain of parents, so a widget inside a hidden panel counts as hidden even
    // if its own switch is on.
    static bool Shown(const vx::Component* c) { return c->Object()->ActiveInHierarchy(); }
};

TEST_F(ChestScreenTest, EachChestSpendsOneKeyAndPaysAtTheTapThenOpensASecondLater) {
    GiftView* v = Open(4, 1);
    ASSERT_EQ(v->gridTrans->ChildCount(), GiftView::BoxCount);
    Step();  // the first chest tip plays in the first frame
    int tipping = 0;
    // The comparison adds 1 for each chest playing the tip, and the total must show a single one
    // at a time.
    for (int i = 0; i < GiftView::BoxCount; ++i)
        tipping += Box(v, i)->GetComponent<vx::Animator>()->GetCurrentStateName() == "anim_chest_tips";
    EXPECT_EQ(tipping, 1);
    UserData& user = UserData::Inst();
    int money = user.Money();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Box(v, i)->Click());
        EXPECT_EQ(user.HasBoxKey(), 2 - i);
        const int paid = user.Money() - money;
        // The baseline moves on after each chest, so a coin paid by the refused second click would
        // show up in the next difference.
        money = user.Money();
        EXPECT_TRUE(paid == 400 || paid == 20) << paid;
        EXPECT_FALSE(Box(v, i)->Click());  // an opened chest takes no second key
        EXPECT_EQ(user.HasBoxKey(), 2 - i);
        vx::Transform* content = Cell(v, i)->Find("Content");
        EXPECT_FALSE(content->Object()->ActiveSelf());
        Run(1.05);
        EXPECT_TRUE(content->Object()->ActiveSelf());
        EXPECT_FALSE(Box(v, i)->Object()->ActiveSelf());
        EXPECT_EQ(BaseView::Find<vx::Text>(content, "Money/Text")->text, std::to_string(paid));
    }
    EXPECT_FALSE(v->GetComponent<vx::Animator>()->Enabled());  // the opening animation has ended
    // Out of keys: the chests keep their coins; the refill is offered at once, leaving 5 s later.
    EXPECT_TRUE(Box(v, 3)->Click());
    EXPECT_EQ(user.Money(), money);
    EXPECT_TRUE(Box(v, 3)->interactable);
    EXPECT_TRUE(Shown(v->getKeyBtn.Get()));
    EXPECT_FALSE(v->keyCountTrans->Object()->ActiveSelf());
    Run(3.9);  // 5 s after the third tap, less the 1.05 s waited
    EXPECT_FALSE(Shown(v->noThanksBtn.Get()));
    Run(0.1);
    EXPECT_TRUE(Shown(v->noThanksBtn.Get()));
}

TEST_F(ChestScreenTest, RefillsOpenAllNineChestsWhichPayTheWholeRowOnce) {
    struct Case {
        int rank, total, high;
    };
    // Money is paid out as one high prize plus eight small ones: for rank 1 that is 400 + 8 * 20 =
    // 560, and for ranks 2 and 4 it is 200 + 161 = 361.
    for (const Case& c : {Case{1, 560, 400}, Case{2, 361, 200}, Case{4, 361, 200}}) {
        SCOPED_TRACE("rank " + std::to_string(c.rank));
        // Starting from zero lets the final balance be compared with the row's total directly.
        UserData::Inst().Money(0);
        GiftView* v = Open(4, c.rank);
        EXPECT_EQ(v->config->high, c.high);
        EXPECT_EQ(BaseView::Find<vx::Text>(v->GetTransform(), "Panel/Top/Money/Text")->text,
                  std::to_string(c.high));
        EXPECT_EQ(v->title1->Object()->ActiveSelf(), c.rank == 1);
        EXPECT_EQ(v->title2->Object()->ActiveSelf(), c.rank != 1);
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 3; ++i) ASSERT_TRUE(Box(v, round * 3 + i)->Click());
            // The ninth chest needs no refill; leaving here checks that the exit button shows at
            // once, without the 5 s wait.
            if (round == 2) break;
            Run(2);
            ASSERT_TRUE(v->getKeyBtn->Click());
            EXPECT_EQ(UserData::Inst().HasBoxKey(), 3);
            // Together with the 2 s before the refill this is 6 s after the third tap, so a timer
            // left running would have shown the button by now.
            Run(4);  // past the 5 s the no-thanks button would have waited
            EXPECT_FALSE(Shown(v->noThanksBtn.Get()));
            EXPECT_FALSE(Shown(v->getKeyBtn.Get()));
            EXPECT_TRUE(Shown(v->keyCountTrans->Object()->GetComponent<vx::Image>()));
        }
        EXPECT_EQ(UserData::Inst().Money(), c.total);
        // Each chest takes its prize out of the list, so nine chests leave nothing behind and no
        // prize is paid twice.
        EXPECT_TRUE(v->giftList.empty());
        EXPECT_TRUE(Shown(v->noThanksBtn.Get()));
        EXPECT_FALSE(Shown(v->getKeyBtn.Get()));
        // The last chests need their second to open before their High marks can be counted.
        Run(1.1);
        int high = 0;
        for (int i = 0; i < GiftView::BoxCount; ++i)
            high += Cell(v, i)->Find("Content/High")->Object()->ActiveSelf();
        EXPECT_EQ(high, 1);
        UIManager::GetInst()->CloseAllWindow();
        Step();
    }
}

TEST_F(ChestScreenTest, NoThanksLeavesForTheResultScreen) {
    GiftView* v = Open(4, 2);
    for (int i = 0; i < 3; ++i) Box(v, i)->Click();
    Run(5.1);
    ASSERT_TRUE(v->noThanksBtn->Click());
    // Destruction is deferred, so the view may still be read here, right after the click that
    // closed it.
    EXPECT_TRUE(v->Object()->DestroyPending());
    EXPECT_NE(UIManager::GetInst()->GetOpenWindow<GameResultView>(), nullptr);
}

TEST_F(ChestScreenTest, TheFinishOpensTheChestsWithAFullSetOfKeysElseTheResultTwoSecondsLater) {
    for (int keys : {2, 3}) {
        UserData::latelyLevel(1);
        UserData::Inst().HasBoxKey(keys);
        WriteStage("1001", 1, "", 3.f);  // the finish right ahead of the start
        GameStage* s = MakeStage();
        UIManager::OpenWindow<GameUIView>();
        s->StartGame();
        double finishedAt = -1, openedAt = -1;
        UIManager* ui = UIManager::GetInst();
        // -1 stands for not yet seen. The frame limit ends the loop even if no window opens, and
        // the checks below then fail on the -1.
        for (int f = 0; f < 600 && openedAt < 0; ++f) {
            Step();
            if (finishedAt < 0 && Racer(s, 0).passEndPoint) finishedAt = vx::Time::GameTime();
            if (ui->GetOpenWindow<GameResultView>() || ui->GetOpenWindow<GiftView>())
                openedAt = vx::Time::GameTime();
        }
        ASSERT_GT(finishedAt, 0) << keys;
        // Both times are sampled once a frame, so a tolerance of one and a half frames allows for
        // the rounding of the delay to whole frames.
        EXPECT_NEAR(openedAt - finishedAt, 2.0, 1.5 / 60) << keys;
        EXPECT_EQ(ui->GetOpenWindow<GiftView>() != nullptr, keys == 3);
        EXPECT_EQ(ui->GetOpenWindow<GameResultView>() != nullptr, keys == 2);
        ui->CloseAllWindow();
        // The stage has to go before the next round builds its own from a rewritten file.
        GameStage::DestroyStage();
        Step();
    }
}

}  // namespace
