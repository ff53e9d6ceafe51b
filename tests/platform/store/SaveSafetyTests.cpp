// The store on a disk that fills up, beside files it must not follow, and with changes that belong
// together.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/store/KeyValueStore.h"
#include "tests/TempDir.h"
#include "tests/platform/store/FullDisk.h"
#include "tests/platform/store/RawStore.h"

namespace {

namespace fs = std::filesystem;
using vx::KeyValueStore;
using vxtest::FileChanges;

uintmax_t SizeOr0(const fs::path& p) {
    std::error_code ec;
    const uintmax_t n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

// A run writes its few keys thousands of times: the journal is folded back all along, so it never needs
// more than a few pages of disk (it used to grow to about 4 MB, more than a nearly full phone has).
TEST(SaveSafety, TheJournalStaysSmallThroughAWholeSession) {
    vxtest::TempDir dir;
    KeyValueStore s;
    ASSERT_TRUE(s.Open(dir / "progress.db"));
    uintmax_t largest = 0;
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(s.SetInt("Money", i));
        ASSERT_TRUE(s.SetInt("LatelyLevelIndex", i / 3));
        if (i % 50 == 0) largest = std::max(largest, SizeOr0(dir / "progress.db-wal"));
    }
    EXPECT_LT(largest, 256u * 1024) << "the journal grew to " << largest << " bytes";
    EXPECT_TRUE(s.Checkpoint());
}

// A store that could not be made at start-up (a full disk) is reopened by the write path once there is
// room again, no more often than its interval: a run no longer waits for a purchase or its exit to save.
TEST(SaveSafety, TheWritePathReopensAStoreThatCouldNotBeOpened) {
    vxtest::TempDir dir;
    const fs::path file = dir / "progress.db";
    KeyValueStore s;
    {
        vxtest::FullDisk disk;
        disk.SetFull(true);
        KeyValueStore::SetReopenIntervalForTests(std::chrono::hours(1));
        EXPECT_FALSE(s.Open(file));
        EXPECT_FALSE(s.SetInt("Money", 10));  // the first try meets the full disk
        disk.SetFull(false);
        EXPECT_FALSE(s.SetInt("Money", 20));  // too soon for another try
        KeyValueStore::SetReopenIntervalForTests(std::chrono::milliseconds(0));
        EXPECT_TRUE(s.SetInt("LatelyLevelIndex", 4));  // reopened: both changes reach the file
        EXPECT_TRUE(s.Persistent());
    }
    KeyValueStore::SetReopenIntervalForTests(std::chrono::milliseconds(2000));
    KeyValueStore back;
    ASSERT_TRUE(back.OpenForReading(file));
    EXPECT_EQ(back.GetInt("Money"), 20);
    EXPECT_EQ(back.GetInt("LatelyLevelIndex"), 4);
}

// Changes that belong together (a purchase: price, item, use) reach the file in one transaction.
TEST(SaveSafety, ABatchIsOneTransaction) {
    vxtest::TempDir dir;
    const fs::path file = dir / "progress.db";
    KeyValueStore s;
    ASSERT_TRUE(s.Open(file));
    ASSERT_TRUE(s.SetInt("Money", 600));
    const long long before = FileChanges(file);
    s.BeginBatch();
    s.SetInt("Money", 100);
    s.BeginBatch();  // nested: the outer commit writes
    s.SetInt("GoodsName_105", 1);
    s.SetString("UsedPoleKey", "105");
    EXPECT_TRUE(s.CommitBatch());
    EXPECT_EQ(FileChanges(file), before) << "nothing reaches the file before the outermost commit";
    EXPECT_TRUE(s.CommitBatch());
    EXPECT_EQ(FileChanges(file), before + 1);
    KeyValueStore back;
    ASSERT_TRUE(back.OpenForReading(file));
    EXPECT_EQ(back.GetInt("Money"), 100);
    EXPECT_EQ(back.GetString("UsedPoleKey"), "105");
}

// The count beside the store is written through no link: one planted there (to make the game write
// into another file) is left alone with what it points at.
TEST(SaveSafety, TheCountFileIsNeverWrittenThroughALink) {
    vxtest::TempDir dir;
    const fs::path target = dir / "elsewhere.txt";
    std::ofstream(target) << "keep me";
    fs::create_symlink(target, dir / ("progress.db" + std::string(KeyValueStore::CountSuffix)));
    {
        KeyValueStore s;
        s.Open(dir / "progress.db");
        EXPECT_TRUE(s.SetInt("Money", 5));  // the store itself works without its count
    }
    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep me");
}

// Numbers another tool stored as floats or as text keep their meaning; what is no number is none.
TEST(SaveSafety, NumbersReadWhateverWayTheyWereStored) {
    vxtest::TempDir dir;
    const fs::path file = dir / "progress.db";
    KeyValueStore().Open(file);
    vxtest::RawSql(file,
                   "INSERT INTO prefs VALUES('i', 7), ('f', 250.0), ('g', 12.5), ('a', '300'),"
                   "('b', '-2.5'), ('c', '1e3'), ('d', 'abc'), ('e', ''), ('h', '0x10'),"
                   "('j', 'inf'), ('k', 'nan'), ('l', ' 5'), ('m', '5 coins')");
    KeyValueStore s;
    ASSERT_TRUE(s.Open(file));
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"i", 7.0},          {"f", 250.0},          {"g", 12.5},         {"a", 300.0},
        {"b", -2.5},         {"c", 1000.0},         {"d", std::nullopt}, {"e", std::nullopt},
        {"h", std::nullopt}, {"j", std::nullopt},   {"k", std::nullopt}, {"l", std::nullopt},
        {"m", std::nullopt}, {"none", std::nullopt}};
    for (const auto& [key, want] : cases) EXPECT_EQ(s.GetNumber(key), want) << key;
}

}  // namespace
