/*
 * Checks the short toast messages: a repeated text, a newer toast above an older one, and the
 * lifetime. AddContent returns the item that shows the text, and frames are then stepped to watch
 * its height and alpha. The frame counts assume 60 frames a second, a display time of 1.5 s and a
 * fade of 20 frames.
 */
#include <gtest/gtest.h>

#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/EngineFixture.h"
#include "ui/QuickHint.h"
#include "ui/QuickHintItem.h"
#include "ui/UIManager.h"

namespace {

class QuickHintTest : public vxtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        vx::UiSystem::Get().Reset();
        ASSERT_NE(UIManager::GetInst(), nullptr);
    }
    void TearDown() override {
        vx::UiSystem::Get().Reset();
        EngineTest::TearDown();
    }
    static float Y(QuickHintItem* q) { return q->GetTransform()->LocalPosition().y; }
    static float Alpha(QuickHintItem* q) { return q->canv->alpha; }
};

TEST_F(QuickHintTest, TheSameTextWhileShownRestartsTheToastInsteadOfStacking) {
    QuickHintItem* a = QuickHint::Inst()->AddContent("NOT ENOUGH MONEY");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text->text, "NOT ENOUGH MONEY");
    Step(100);  // 1.67 s: rising and fading
    // Asserting that the toast has moved and faded first makes the later reset to full alpha and
    // zero height mean something.
    ASSERT_LT(Alpha(a), 1.f);
    ASSERT_GT(Y(a), 0.f);
    QuickHintItem* again = QuickHint::Inst()->AddContent("NOT ENOUGH MONEY");
    EXPECT_EQ(again, a);
    EXPECT_EQ(Alpha(a), 1.f);
    EXPECT_EQ(Y(a), 0.f);
    EXPECT_EQ(a->hasGoneS, 0.f);
}

TEST_F(QuickHintTest, ANewerToastPushesTheOlderOneUpByItsHeight) {
    QuickHintItem* a = QuickHint::Inst()->AddContent("first");
    Step(1);
    QuickHintItem* b = QuickHint::Inst()->AddContent("second");
    ASSERT_NE(a, b);
    Step(1);  // b makes room before its first frame
    EXPECT_FLOAT_EQ(Y(b), 0.f);
    // The older toast rises by the height of the newer one, not by its own.
    EXPECT_FLOAT_EQ(Y(a), b->height);
    EXPECT_GT(b->height, 0.f);
}

TEST_F(QuickHintTest, AToastRunsOutOnRealTimeEvenWhileTheGameIsPaused) {
    vx::Time::SetTimeScale(0.f);
    QuickHintItem* a = QuickHint::Inst()->AddContent("paused");
    // Watches the toast's destruction, after which the raw pointer a must not be used.
    vx::Ref<QuickHintItem> ref(a);
    // 91 frames are about 1.52 s, just past the display time, so the fade has yet to show.
    Step(60 * 3 / 2 + 1);  // 1.5 s of display
    ASSERT_TRUE(ref);
    EXPECT_EQ(Alpha(a), 1.f);
    Step(25);  // 20 frames of fading, then gone at the end of the frame
    EXPECT_FALSE(ref);
    // The time scale is global, so it is put back before anything else runs.
    vx::Time::SetTimeScale(1.f);
    QuickHintItem* b = QuickHint::Inst()->AddContent("paused");
    EXPECT_NE(b, nullptr);
    EXPECT_FALSE(b->IsDestroy) << "after the first faded out, the same text is a new toast";
}

}  // namespace
