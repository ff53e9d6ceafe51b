/*
 * Checks how coins, box keys, the level counter, owned and equipped items and the small flags
 * travel between UserData and the key-value store. The fixture opens the store in a temporary
 * folder, and Restart drops the run's state and reopens the same folder, so a test can tell a
 * value held in memory from one that reached the save. Tests seed or inspect raw keys through
 * Store() and compare them with what the UserData accessors return. Listeners on the money and box
 * key events record what is announced. The last tests go beneath the store, with raw SQL and a
 * count of file changes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "data/GameSetting.h"
#include "data/SkinsConfig.h"
#include "data/UserData.h"
#include "platform/core/Log.h"
#include "platform/core/RunState.h"
#include "platform/store/KeyValueStore.h"
#include "tests/TempDir.h"
#include "tests/platform/store/RawStore.h"

namespace {
using vx::KeyValueStore;
namespace fs = std::filesystem;

// A fresh install: an empty data folder, a new UserData and the default economy.
class UserDataTest : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }
    void TearDown() override {
        // The run's state is dropped and the store closed before dir is destroyed along with the
        // fixture, so the store does not outlive its folder object.
        vx::RunState::StartAfresh();
        KeyValueStore::CloseMain();
    }
    // The game starts again on the same save.
    void Restart() {
        // UserData keeps some values in memory, such as a finished tutorial, so reopening the
        // store alone would not show what a new start reads from the save.
        vx::RunState::StartAfresh();
        KeyValueStore::OpenMain(dir.Path());
    }
    static KeyValueStore& Store() { return KeyValueStore::Main(); }
    vxtest::TempDir dir;
};

TEST_F(UserDataTest, FreshInstallDefaults) {
    UserData& u = UserData::Inst();
    EXPECT_EQ(u.Money(), 0);
    EXPECT_EQ(u.HasBoxKey(), 0);
    EXPECT_EQ(UserData::latelyLevel(), 1);
    EXPECT_FALSE(UserData::Tutorials());
    EXPECT_EQ(UserData::GetSkinProgress(), 0);
    EXPECT_EQ(UserData::UsedSkinKey(), "201");
    EXPECT_EQ(UserData::UsedPoleKey(), "101");
    EXPECT_FALSE(UserData::IsNoAds());
    EXPECT_TRUE(UserData::IsFristEValuate());
    EXPECT_TRUE(UserData::IsFirstGuideShot());
    EXPECT_EQ(UserData::IsFirstGuideStop(), 0);
    EXPECT_TRUE(UserData::isFeverGuide());
    for (const SkinsConfig& item : SkinsConfig::Dic()) {
        SCOPED_TRACE(item.key);
        // Two items are owned from the start, and they are the same two keys that the equipped
        // pole and skin default to above.
        EXPECT_EQ(UserData::IsOwnGoods(item.key), item.key == "101" || item.key == "201");
    }
    EXPECT_TRUE(Store().All().empty());  // reading writes nothing
}

TEST_F(UserDataTest, LevelCounterWrapsOntoTheFiftyLevels) {
    struct Case {
        int level;
        const char* key;
    };
    // The key is 1001 plus (level - 1) modulo 50, with the remainder kept from going negative.
    // Level 53 gives 52 mod 50 = 2, so 1003; level 0 gives -1, which wraps to 49, so 1050; the
    // largest int gives 46, so 1047.
    const Case cases[] = {{1, "1001"},   {2, "1002"},   {50, "1050"}, {51, "1001"}, {53, "1003"},
                          {100, "1050"}, {101, "1001"}, {0, "1050"},  {-1, "1049"}, {2147483647, "1047"}};
    UserData& u = UserData::Inst();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(u.GetLevelKey(c.level), c.key);
        EXPECT_EQ(u.GetLevel(c.level), c.key);  // the stage suffix equals the key in every row
    }
}

TEST_F(UserDataTest, LevelCounterIsStored) {
    // The same name reads without an argument and stores with one. A fresh counter reads 1, so
    // this stores 2.
    UserData::latelyLevel(UserData::latelyLevel() + 1);
    EXPECT_EQ(Store().GetInt("LatelyLevelIndex"), 2);
    Restart();
    EXPECT_EQ(UserData::latelyLevel(), 2);
}

TEST_F(UserDataTest, BoxKeysAreClampedAndAnnounced) {
    struct Case {
        int written;
        int stored;
    };
    // With the default limit of 3, a write of 5 is stored as 3 and -1 as 0. The event carries the
    // stored count, not the written one.
    const Case cases[] = {{5, 3}, {-1, 0}, {2, 2}, {3, 3}, {0, 0}, {4, 3}};
    UserData& u = UserData::Inst();
    std::vector<int> raised;
    // The listener refers to the local vector, so no key change may be announced once this test's
    // scope has ended.
    u.OnBoxKeyChange.Add([&raised](int n) { raised.push_back(n); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        raised.clear();
        u.HasBoxKey(c.written);
        EXPECT_EQ(raised, std::vector<int>{c.stored});
        // No clamped count can be -9, so this fallback makes an absent key fail instead of passing
        // for 0.
        EXPECT_EQ(Store().GetInt("HasBoxKey", -9), c.stored);
        EXPECT_EQ(u.HasBoxKey(), c.stored);
    }
}

TEST_F(UserDataTest, BoxKeyLimitComesFromTheEconomy) {
    // The limit is taken from the settings at each write, so a change made during the run counts
    // at once.
    GameSetting::inst().MaxKeyCount = 5;
    UserData::Inst().HasBoxKey(5);
    EXPECT_EQ(Store().GetInt("HasBoxKey"), 5);
    GameSetting::inst().MaxKeyCount = -2;  // a broken setting allows no keys rather than misbehaving
    UserData::Inst().HasBoxKey(1);
    EXPECT_EQ(Store().GetInt("HasBoxKey"), 0);
}

TEST_F(UserDataTest, MoneyEventCarriesTheChange) {
    Store().SetInt("Money", 100);
    Restart();
    UserData& u = UserData::Inst();
    std::vector<int> deltas;
    u.OnMoneyChange.Add([&deltas](int d) { deltas.push_back(d); });
    EXPECT_EQ(u.Money(), 100);
    // Each event is the new balance minus the old one: 155 - 100 = 55, 55 - 155 = -100, -20 - 55 =
    // -75.
    u.Money(155);
    u.Money(55);
    u.Money(-20);  // not checked: callers pay only what they have
    EXPECT_EQ(deltas, (std::vector<int>{55, -100, -75}));
    EXPECT_EQ(Store().GetInt("Money"), -20);
}

TEST_F(UserDataTest, FirstMoneyWriteComparesWithTheSavedCoins) {
    Store().SetInt("Money", 100);
    Restart();
    std::vector<int> deltas;
    UserData::Inst().OnMoneyChange.Add([&deltas](int d) { deltas.push_back(d); });
    // The write itself has to load the saved 100 before it works out the change; measured from 0
    // it would announce 130.
    UserData::Inst().Money(130);  // no read first
    EXPECT_EQ(deltas, std::vector<int>{30});
}

TEST_F(UserDataTest, MoneyWithoutListenersIsStillStored) {
    UserData::Inst().Money(42);
    EXPECT_EQ(Store().GetInt("Money"), 42);
}

TEST_F(UserDataTest, TutorialsWrittenFalseStoresOne) {
    EXPECT_FALSE(UserData::Tutorials());
    // Passing false still marks the tutorial as done, so this call cannot be used to reset it.
    UserData::Tutorials(false);
    EXPECT_TRUE(Store().Has("Tutorials"));
    EXPECT_EQ(Store().GetInt("Tutorials", -1), 1);  // an integer 1, not text
    EXPECT_TRUE(UserData::Tutorials());
    Restart();
    EXPECT_TRUE(UserData::Tutorials());
}

TEST_F(UserDataTest, TutorialsReadsOnlyOneAsDone) {
    struct Case {
        int stored;
        bool done;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.stored);
        Store().SetInt("Tutorials", c.stored);
        // Once read as done, the tutorial stays done for the run, so without a restart the rows
        // after the stored 1 would read true as well.
        Restart();
        EXPECT_EQ(UserData::Tutorials(), c.done);
    }
}

TEST_F(UserDataTest, TutorialDoneStaysDoneForTheRun) {
    Store().SetInt("Tutorials", 1);
    Restart();
    EXPECT_TRUE(UserData::Tutorials());
    Store().SetInt("Tutorials", 0);  // edited behind the game's back
    EXPECT_TRUE(UserData::Tutorials());
}

TEST_F(UserDataTest, OwnershipOfFirstItemsNeedsNothingStored) {
    EXPECT_TRUE(UserData::IsOwnGoods("101"));
    EXPECT_TRUE(UserData::IsOwnGoods("201"));
    // Asking about ownership must not write the key either, which is why this comes after the two
    // reads.
    EXPECT_FALSE(Store().Has("GoodsName_101"));
    EXPECT_FALSE(Store().Has("GoodsName_201"));
    EXPECT_FALSE(UserData::IsOwnGoods("202"));
    Store().SetInt("GoodsName_202", 1);
    EXPECT_TRUE(UserData::IsOwnGoods("202"));
    Store().SetInt("GoodsName_203", 2);  // only 1 means owned
    EXPECT_FALSE(UserData::IsOwnGoods("203"));
}

TEST_F(UserDataTest, BuyingAPoleLeavesTheSkin) {
    UserData::UsedSkinKey("204");
    // The item key alone decides which slot changes: 105 replaces the equipped pole, 207 further
    // down the equipped skin.
    UserData::BuyGoodsAndUse("105");
    EXPECT_TRUE(UserData::IsOwnGoods("105"));
    EXPECT_EQ(Store().GetInt("GoodsName_105"), 1);
    EXPECT_EQ(UserData::UsedPoleKey(), "105");
    EXPECT_EQ(UserData::UsedSkinKey(), "204");
    UserData::BuyGoodsAndUse("207");
    EXPECT_EQ(UserData::UsedSkinKey(), "207");
    EXPECT_EQ(UserData::UsedPoleKey(), "105");
    EXPECT_EQ(UserData::Inst().Money(), 0);  // buying takes no coins
    Restart();
    EXPECT_TRUE(UserData::IsOwnGoods("207"));
    EXPECT_EQ(UserData::UsedPoleKey(), "105");
}

TEST_F(UserDataTest, BuyingAnUnknownItemIsAContentErrorThatStoresNothing) {
    EXPECT_THROW(UserData::BuyGoodsAndUse("999"), vx::ContentError);
    // The error has to come before the first write, or the save would be left with an owned or
    // equipped item that does not exist.
    EXPECT_TRUE(Store().All().empty());
}

TEST_F(UserDataTest, SmallFlags) {
    UserData::SetNoAds();
    EXPECT_TRUE(UserData::IsNoAds());
    EXPECT_EQ(Store().GetInt("IsNoads"), 1);
    UserData::IsFristEValuate(true);  // any write stores 0
    EXPECT_FALSE(UserData::IsFristEValuate());
    // The fallback of -1 tells a stored 0 from an absent key, which reads as true through the
    // accessor.
    EXPECT_EQ(Store().GetInt("FristEValuate", -1), 0);
    UserData::IsFirstGuideShot(true);
    EXPECT_EQ(Store().GetInt("FirstGuideShot", -1), 0);
    UserData::isFeverGuide(true);
    EXPECT_EQ(Store().GetInt("FeverGuideVeido", -1), 0);
    // Unlike the flags above, this value and the skin progress keep the number they are given.
    UserData::IsFirstGuideStop(7);
    EXPECT_EQ(UserData::IsFirstGuideStop(), 7);
    UserData::GetSkinProgress(35);
    EXPECT_EQ(UserData::GetSkinProgress(), 35);
}

TEST_F(UserDataTest, CoinsAndLevelsSaturate) {
    struct Case {
        int stored;
        int added;
        int result;
        int event;
    };
    // The sum stops at the ends of the int range, and the event carries the change that really
    // took place: INT_MAX - 10 plus 55 stops after 10. At the limit a change of 0 is still
    // announced.
    const Case cases[] = {
        {100, 55, 155, 55},        {INT_MAX, 1, INT_MAX, 0}, {INT_MAX - 10, 55, INT_MAX, 10},
        {INT_MIN, -1, INT_MIN, 0}, {-5, 1, -4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Store().SetInt("Money", c.stored);
        // Only the run's state is dropped here. The store stays open with the seeded coins, and
        // the new UserData loads them from it.
        vx::RunState::StartAfresh();
        UserData& u = UserData::Inst();
        std::vector<int> events;
        const int id = u.OnMoneyChange.Add([&](int d) { events.push_back(d); });
        u.AddMoney(c.added);
        EXPECT_EQ(u.Money(), c.result);
        EXPECT_EQ(events, std::vector<int>{c.event});
        // The vector of events lives for one pass of the loop, so its listener has to go before it
        // does.
        u.OnMoneyChange.Remove(id);
    }
    // The counter stays at INT_MAX, where adding one would overflow a signed int.
    const std::pair<int, int> levels[] = {{1, 2}, {INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}};
    for (const auto& [stored, next] : levels) {
        UserData::latelyLevel(stored);
        UserData::AdvanceLevel();
        EXPECT_EQ(UserData::latelyLevel(), next);
    }
}

// An equipped item the shop does not have (edited, or left by another version) reads as the default
// item; one warning names the stored key, cut short, however often it is read.
TEST_F(UserDataTest, UnknownEquippedItemsReadAsTheDefault) {
    struct Case {
        const char* storeKey;
        std::string stored;
        bool pole;
        const char* read;
    };
    const Case cases[] = {
        {"UsedSkinKey", "203", false, "203"},
        {"UsedSkinKey", "999", false, "201"},
        {"UsedSkinKey", "105", false, "201"},  // a pole
        {"UsedSkinKey", std::string(10 << 20, '7'), false, "201"},
        {"UsedPoleKey", "105", true, "105"},
        {"UsedPoleKey", "203", true, "101"},  // a skin
        {"UsedPoleKey", "", true, "101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.substr(0, 10));
        // There is no restart between rows, so the getters must follow the store's present value,
        // and each new bad value earns its own warning rather than one for the whole run.
        Store().SetString(c.storeKey, c.stored);
        vx::LogCapture log;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.pole ? UserData::UsedPoleKey() : UserData::UsedSkinKey(), c.read);
        const bool bad = c.stored != c.read;
        EXPECT_EQ(log.Count(vx::LogLevel::Warn), bad ? 1 : 0);
        EXPECT_EQ(log.Count(vx::LogLevel::Warn, c.storeKey), bad ? 1 : 0);
        // The row with ten million sevens would otherwise put its whole text into the log.
        for (const auto& line : log.Lines()) EXPECT_LT(line.msg.size(), 200u);
        EXPECT_EQ(Store().GetString(c.storeKey), c.stored);  // the save itself is left as it was
    }
    // An equipped integer key, as another tool may store it, names its item.
    Store().SetInt("UsedSkinKey", 204);
    EXPECT_EQ(UserData::UsedSkinKey(), "204");
}

}  // namespace

namespace {
// Stores `sql` (an SQL value) under "Money" the way another tool would, beside the game's store.
void StoreRawMoney(const std::filesystem::path& dir, const std::string& sql) {
    // The game's store is closed while the raw statement runs, and it is still closed on return,
    // so the caller has to open it again before using it.
    KeyValueStore::CloseMain();
    KeyValueStore::OpenMain(dir);  // the tables exist
    KeyValueStore::CloseMain();
    vxtest::RawSql(dir / KeyValueStore::FileName,
                   ("INSERT OR REPLACE INTO prefs VALUES('Money', " + sql + ")").c_str());
}
}  // namespace

// Coins another tool stored as a float or as text keep their meaning (they used to read as 0 and be
// overwritten by the next race's coins); what is no number is said once and counts as no coins.
TEST_F(UserDataTest, CoinsStoredAsAFloatOrAsTextKeepTheirMeaning) {
    struct Case {
        const char* sql;
        int coins;
        int warnings;
    };
    // Fractions are rounded rather than cut (12.6 gives 13), and a number beyond the int range
    // stops at INT_MAX.
    const Case cases[] = {
        {"250.0", 250, 0}, {"'300'", 300, 0}, {"'12.6'", 13, 0}, {"1e12", INT_MAX, 0}, {"'abc'", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        StoreRawMoney(dir.Path(), c.sql);
        Restart();
        vx::LogCapture log;
        EXPECT_EQ(UserData::Inst().Money(), c.coins);
        // The second read would show up in the count below if the warning came with every read.
        EXPECT_EQ(UserData::Inst().Money(), c.coins);
        EXPECT_EQ(log.Count(vx::LogLevel::Warn, "Money"), c.warnings);
        // Race coins are looked for in the store only after the flush. They must add to the
        // converted balance, 13 + 5 = 18 for the text '12.6', while INT_MAX stays where it is.
        UserData::Inst().EarnInRace(5);
        UserData::FlushMoney();
        EXPECT_EQ(Store().GetInt("Money"), c.coins == INT_MAX ? INT_MAX : c.coins + 5);
    }
}

// A pole bought takes its price, is owned and is in use in one write; a chest spends its key and pays its
// coins in one write.
TEST_F(UserDataTest, APurchaseAndAChestAreOneWriteEach) {
    UserData::Inst().Money(1000);
    UserData::Inst().HasBoxKey(2);
    const fs::path file = dir.Path() / KeyValueStore::FileName;
    auto fileChanges = [&] { return vxtest::FileChanges(file); };
    long long before = fileChanges();
    UserData::BuyGoodsAndUse("105", 500);
    // One change of the file means that price, ownership and use arrived together; separate writes
    // would leave moments when the save holds only some of them.
    EXPECT_EQ(fileChanges(), before + 1);
    EXPECT_EQ(UserData::Inst().Money(), 500);
    EXPECT_TRUE(UserData::IsOwnGoods("105"));
    EXPECT_EQ(UserData::UsedPoleKey(), "105");
    // Counting starts anew, so the next check sees the chest's own write alone.
    before = fileChanges();
    UserData::Inst().OpenChest(40);
    EXPECT_EQ(fileChanges(), before + 1);
    EXPECT_EQ(UserData::Inst().Money(), 540);
    EXPECT_EQ(UserData::Inst().HasBoxKey(), 1);
}
