/*
 * Checks how the shared GameSetting object is filled from its JSON asset: field by field over
 * built-in defaults, with bad fields reported in the log. A test that needs its own asset sets the
 * folder up before calling GameSetting::inst(), because the values are loaded once and then kept.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "data/GameSetting.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Log.h"
#include "platform/core/RunState.h"
#include "tests/TempDir.h"

namespace {

// Points the asset store at a scratch folder for one test.
class GameSettingTest : public ::testing::Test {
protected:
    // Saves the root so TearDown() can put it back, and starts a fresh run state so settings
    // loaded by an earlier test don't carry over.
    void SetUp() override {
        _root = vx::AssetStore::Get().Root();
        vx::RunState::StartAfresh();
    }
    void TearDown() override {
        vx::AssetStore::Get().SetRoot(_root);
        vx::RunState::StartAfresh();
    }
    // Null leaves the folder without a settings file. The temporary stream closes at the end of
    // its statement, so the text is written out before inst() loads it.
    void UseAssets(const char* tuningJson) {
        std::filesystem::create_directories(dir / "Tuning");
        if (tuningJson) std::ofstream(dir / "Tuning/GameSetting.json") << tuningJson;
        vx::AssetStore::Get().SetRoot(dir.Path());
    }
    vxtest::TempDir dir;
    std::filesystem::path _root;
};

void ExpectDefaults(const GameSetting& g) {
    EXPECT_EQ(g.Height, 2048);
    EXPECT_EQ(g.Width, 1536);
    EXPECT_EQ(g.BuyPoleNeed, 500);
    EXPECT_EQ(g.SkinProgressByRank, 5);
    EXPECT_EQ(g.PassVaultAddMoney, 55);
    EXPECT_EQ(g.MaxKeyCount, 3);
}

TEST_F(GameSettingTest, MissingAssetGivesTheDefaultsQuietly) {
    UseAssets(nullptr);
    vx::LogCapture log;
    ExpectDefaults(GameSetting::inst());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GameSettingTest, AssetValuesReplaceTheDefaults) {
    UseAssets(R"({"MaxKeyCount": 5, "BuyPoleNeed": 650, "PassVaultAddMoney": 60})");
    const GameSetting& g = GameSetting::inst();
    EXPECT_EQ(g.MaxKeyCount, 5);
    EXPECT_EQ(g.BuyPoleNeed, 650);
    EXPECT_EQ(g.PassVaultAddMoney, 60);
    EXPECT_EQ(g.SkinProgressByRank, 5);   // absent fields keep their defaults
    EXPECT_EQ(&GameSetting::inst(), &g);  // loaded once
}

TEST_F(GameSettingTest, BadFieldsAreReportedAndKeepTheirDefaults) {
    UseAssets(
        R"({"MaxKeyCount": "three", "BuyPoleNeed": 1.5, "Width": 99999999999, "Colour": 1, "Height": 100})");
    vx::LogCapture log;
    // The three errors come from text, a fraction, and a number too big for 32 bits. The unknown
    // Colour only warns, and the good Height still loads beside them.
    const GameSetting& g = GameSetting::inst();
    EXPECT_EQ(g.MaxKeyCount, 3);
    EXPECT_EQ(g.BuyPoleNeed, 500);
    EXPECT_EQ(g.Width, 1536);
    EXPECT_EQ(g.Height, 100);
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "GameSetting"), 3);
    EXPECT_EQ(log.Count(vx::LogLevel::Warn, "Colour"), 1);
}

TEST_F(GameSettingTest, ShippedAssetLoads) {
    vx::LogCapture log;
    ExpectDefaults(GameSetting::inst());
    // Needed because a missing asset gives the same defaults just as quietly.
    EXPECT_TRUE(vx::AssetStore::Get().Exists("Tuning/GameSetting"));
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
