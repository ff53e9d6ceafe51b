// Hard kills in the middle of purchases and chest openings: the save holds each one whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "data/GameSetting.h"
#include "data/SkinsConfig.h"
#include "data/UserData.h"
#include "platform/core/RunState.h"
#include "platform/store/KeyValueStore.h"
#include "tests/TempDir.h"

namespace {

using vx::KeyValueStore;

constexpr int PolePrice = 500;
constexpr int ChestCoins = 30;
// Coins + PolePrice x (pole owned) + ChestCoins x keys: every step below keeps it.
constexpr int Worth = 1000 + ChestCoins * 1;

// Buys the pole, opens the chest, and undoes both (in one write each), over and over until killed.
[[noreturn]] void Shop(const std::filesystem::path& dir) {
    KeyValueStore::OpenMain(dir);
    vx::RunState::StartAfresh();
    KeyValueStore& store = KeyValueStore::Main();
    UserData& user = UserData::Inst();
    // Undoes the purchase and the chest (as far as the save holds them), each in one write.
    auto undo = [&] {
        if (UserData::IsOwnGoods("105")) {
            store.BeginBatch();
            store.SetInt("GoodsName_105", 0);
            store.SetString("UsedPoleKey", "101");
            user.AddMoney(PolePrice);
            store.CommitBatch();
        }
        if (user.HasBoxKey() == 0) {
            store.BeginBatch();
            user.HasBoxKey(1);
            user.AddMoney(-ChestCoins);
            store.CommitBatch();
        }
    };
    for (;;) {
        undo();
        UserData::BuyGoodsAndUse("105", PolePrice);
        user.OpenChest(ChestCoins);
    }
}

TEST(PurchaseKill, AKillLeavesEachPurchaseAndChestWholeOrNotAtAll) {
    ASSERT_NE(SkinsConfig::Dic().Find("105"), nullptr);
    ASSERT_GE(GameSetting::inst().MaxKeyCount, 1);
    vxtest::TempDir dir;
    {
        KeyValueStore s;
        s.Open(dir / KeyValueStore::FileName);
        s.SetInt("Money", 1000);
        s.SetInt("HasBoxKey", 1);
    }
    std::mt19937 rng(11);
    int torn = 0, kills = 0, bought = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) Shop(dir.Path());
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 60));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ++kills;
        KeyValueStore s;
        ASSERT_TRUE(s.OpenForReading(dir / KeyValueStore::FileName));
        const bool owned = s.GetInt("GoodsName_105") == 1;
        const bool used = s.GetString("UsedPoleKey", "101") == "105";
        const int worth = s.GetInt("Money") + PolePrice * owned + ChestCoins * s.GetInt("HasBoxKey");
        bought += owned;
        if (worth != Worth || owned != used) {
            ++torn;
            ADD_FAILURE() << "kill " << kills << ": coins " << s.GetInt("Money") << ", pole owned " << owned
                          << ", in use " << used << ", keys " << s.GetInt("HasBoxKey");
        }
    }
    EXPECT_EQ(torn, 0);
    EXPECT_GT(bought, 0) << "no kill came after a purchase: the test saw nothing";
}

}  // namespace
