#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "services/FacebookEventHelper.h"
#include "tests/TraceReader.h"
#include "tests/platform/sdk/SdkReset.h"
#include "tests/race/RaceFixture.h"
#include "ui/GameUIView.h"

namespace {

// Real finishes of a one-racer stage whose finish lies right ahead of the start.
class LevelEventTest : public vxtest::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        vxtest::ResetSdks();
    }
    void TearDown() override {
        vx::Trace::Close();
        vxtest::ResetSdks();
        RaceTest::TearDown();
    }
    // Runs one race to the player's finish; the level counter has gone up by one after it.
    void Race() {
        const int level = UserData::latelyLevel();
        WriteStage(UserData::Inst().GetLevel(level), 4, "", 3.f);
        GameStage* s = MakeStage();
        UIManager::OpenWindow<GameUIView>();
        s->StartGame();
        for (int f = 0; f < 600 && UserData::latelyLevel() == level; ++f) Step();
        ASSERT_EQ(UserData::latelyLevel(), level + 1);
        UIManager::GetInst()->CloseAllWindow();
        GameStage::DestroyStage();
        Step();
    }
};

TEST_F(LevelEventTest, AFinishBeforeTheSocialServiceIsActivatedSendsNoLevelEvent) {
    const auto file = dir / "t.jsonl";
    ASSERT_TRUE(vx::Trace::Open(file.string()));
    UserData::latelyLevel(50);
    Race();  // the service was never activated
    FacebookEventHelper::TrackAppActivateEvent();
    Step(30);  // the initialisation completes (a quarter second of real time)
    Race();
    Race();
    vx::Trace::Close();
    std::vector<std::string> order;
    std::vector<std::string> levels;
    for (const auto& e : vxtest::TraceReader(file).Of("analytics")) {
        order.push_back(e["name"]);
        if (e["name"] == "fb_mobile_level_achieved") levels.push_back(e["params"]["fb_level"]);
    }
    // Activation first, then the counters of the levels finished after it: 51 and 52, not 50.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "init");
    EXPECT_EQ(order[2], "activate");
    EXPECT_EQ(levels, (std::vector<std::string>{"51", "52"}));
}

}  // namespace
