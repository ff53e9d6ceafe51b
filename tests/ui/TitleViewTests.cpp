/*
 * Sets money and box keys through the user data and checks what the title bar shows as a result:
 * its money text, the scale of its counter and the materials of its key icons. A separate plain
 * test covers the money formatter alone. The fixture builds the bar from its prefab over a
 * temporary store, and frames advance only when a test steps them, so pulse timing is exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "data/GameSetting.h"
#include "data/UserData.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/core/RunState.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/EngineFixture.h"
#include "tests/TempDir.h"
#include "ui/TitleView.h"
#include "ui/UIManager.h"

namespace {

TEST(TitleViewFormat, MoneyShowsThreeDigitsThenThousandsOrTenThousands) {
    // Digits past the third are cut, not rounded: 1999 gives 1.99k and 12345 gives 12.3k.
    const std::pair<int, const char*> cases[] = {
        {0, "0"},         {999, "999"},       {1000, "1.00k"},    {1999, "1.99k"},     {12345, "12.3k"},
        {123456, "123k"}, {1234567, "12.3w"}, {12345678, "123w"}, {123456789, "123w"},
    };
    for (const auto& [money, text] : cases) EXPECT_EQ(TitleView::FormatMoney(money), text) << money;
}

// The shipped title bar on a fresh save.
class TitleViewTest : public vxtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The store opens on an empty folder before the bar is created, so the bar starts from
        // zero money.
        vx::KeyValueStore::OpenMain(dir.Path());
        vx::RunState::StartAfresh();
        vx::Engine::Get().Instantiate(vx::AssetStore::Get().LoadTemplate("UI/Prefab/TitleView"), nullptr);
        title = TitleView::inst.Get();
        ASSERT_NE(title, nullptr);
    }
    void TearDown() override {
        // Undoes SetUp in reverse, closing the store last.
        EngineTest::TearDown();
        vx::RunState::StartAfresh();
        vx::KeyValueStore::CloseMain();
    }
    float PulseX() const { return title->moneyTrans->LocalScale().x; }
    vxtest::TempDir dir;
    TitleView* title = nullptr;
};

TEST_F(TitleViewTest, KeyIconShowsInColourExactlyWhenThatManyKeysAreHeld) {
    ASSERT_EQ(title->keys.size(), 4u);  // the group's own image, then three key icons
    const vx::Material* gray = UIManager::UIGrayMat();
    // With 2 held, icons 1 and 2 have no material and icon 3 is gray; the final 0 checks that
    // coloured icons turn gray again.
    for (int held : {0, 1, 2, 3, 0}) {
        UserData::Inst().HasBoxKey(held);
        EXPECT_EQ(title->keys[0]->material, nullptr);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(title->keys[size_t(k)]->material, held < k ? gray : nullptr)
                << held << " keys, icon " << k;
    }
}

TEST_F(TitleViewTest, ACoinChangeDuringThePulseSnapsItAndStartsANewOne) {
    EXPECT_EQ(title->moneyText->text, "0");
    UserData::Inst().Money(10);
    EXPECT_EQ(title->moneyText->text, "10");
    Step(6);  // 0.1 s: the counter is swelling
    // Without a visible swell here, the snap check below would pass trivially.
    ASSERT_GT(PulseX(), 1.05f);
    UserData::Inst().Money(12345);
    EXPECT_EQ(title->moneyText->text, "12.3k");
    EXPECT_FLOAT_EQ(PulseX(), 1.f);  // the curve ends where it began
    Step(6);
    EXPECT_GT(PulseX(), 1.05f);  // the new pulse
    // 18 frames, 0.3 s, after the second change the pulse is over.
    Step(12);
    EXPECT_FLOAT_EQ(PulseX(), 1.f);
}

}  // namespace
