#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "platform/store/KeyValueStore.h"
#include "tests/ProcessRun.h"
#include "tests/TempDir.h"

namespace {

using vxtest::ProcessRun;

// Runs the built game's save editor on `dir` with `args` (already shell-quoted); stderr is dropped.
ProcessRun Prefs(const vxtest::TempDir& dir, const std::string& args) {
    return vxtest::RunGame("--data-dir '" + dir.string() + "' prefs " + args, vxtest::Stderr::Drop);
}

TEST(PrefsCli, EditsTheSaveStepByStep) {
    vxtest::TempDir dir;
    struct Step {
        const char* args;
        int code;
        const char* out;
    };
    const Step steps[] = {
        {"get Money", 1, ""},  // nothing saved yet
        {"list", 0, ""},
        {"set Money 100", 0, ""},
        {"get Money", 0, "100\n"},
        {"set UsedSkinKey 203", 0, ""},
        {"set LatelyLevelIndex -3", 2, ""},  // levels count from 1
        {"set LatelyLevelIndex 0", 2, ""},
        {"set LatelyLevelIndex 3", 0, ""},
        {"set FirstGuideStop -3", 0, ""},
        {"set Tutorials 1", 0, ""},
        {"set GoodsName_105 1", 0, ""},
        {"list", 0,
         "FirstGuideStop=-3\nGoodsName_105=1\nLatelyLevelIndex=3\nMoney=100\nTutorials=1\nUsedSkinKey=203\n"},
        {"set Money 155", 0, ""},
        {"get Money", 0, "155\n"},
        {"delete Money", 0, ""},
        {"get Money", 1, ""},
        {"delete Money", 0, ""},  // already gone
        {"get UsedSkinKey", 0, "203\n"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.args);
        const ProcessRun r = Prefs(dir, s.args);
        EXPECT_EQ(r.code, s.code);
        EXPECT_EQ(r.out, s.out);
    }
    // Int keys are stored as integers, item keys as text.
    vx::KeyValueStore store;
    store.Open(dir / "progress.db");
    EXPECT_EQ(store.GetInt("FirstGuideStop"), -3);
    EXPECT_EQ(store.GetInt("LatelyLevelIndex"), 3);
    EXPECT_EQ(store.GetInt("Tutorials"), 1);
    EXPECT_TRUE(std::holds_alternative<std::string>(store.All().at("UsedSkinKey")));
    EXPECT_TRUE(std::holds_alternative<int>(store.All().at("GoodsName_105")));
}

TEST(PrefsCli, BadArgumentsExitWithTwoAndChangeNothing) {
    vxtest::TempDir dir;
    // Puts one known value into the save, so that the list at the end can show that no refused
    // command changed or added anything.
    ASSERT_EQ(Prefs(dir, "set Money 5").code, 0);
    // Covers a missing or unknown command, too few and too many arguments, an empty key, and whole
    // numbers outside the 32-bit range; -2147483649 is one below the smallest.
    const char* bad[] = {"",
                         "frob",
                         "get",
                         "get a b",
                         "set Money",
                         "set a b c",
                         "delete",
                         "list extra",
                         "get ''",
                         "set Money 99999999999",
                         "set Money -2147483649"};
    for (const char* args : bad) {
        SCOPED_TRACE(args);
        const ProcessRun r = Prefs(dir, args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(Prefs(dir, "list").out, "Money=5\n");
}

// Only values the game reads back as they were meant are stored: the key must be one the game reads and
// the value of its type. A refusal is one line, exit 2, and nothing is written, not even a new file.
TEST(PrefsCli, ValuesAreCheckedAgainstTheKey) {
    struct Case {
        const char* args;
        bool stored;
    };
    const Case cases[] = {
        {"Money 2147483647", true},
        {"Money -2147483648", true},
        {"Money 0", true},
        {"Money 007", true},
        {"Money ' 40'", false},
        {"Money +500", false},
        {"Money 1e3", false},
        {"Money 0x10", false},
        {"Money ''", false},
        {"Money 1.5", false},
        {"Money abc", false},
        {"Money 12abc", false},
        {"Money 2147483648", false},
        {"Mony 5", false},
        {"\"$(printf 'Money\\nFake')\" 1", false},
        {"UsedSkinKey 203", true},
        {"UsedSkinKey 999", false},
        {"UsedSkinKey 105", false},  // a pole, not a skin
        {"UsedSkinKey ''", false},
        {"UsedPoleKey 105", true},
        {"UsedPoleKey 203", false},
        {"GoodsName_105 1", true},
        {"GoodsName_999 1", false},
        {"GoodsName_105 yes", false},
        {"GameSetting_music 0", true},
        {"isSound2DMuteBackground 1", true},
        {"FeverGuideVeido 0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        vxtest::TempDir dir;
        const ProcessRun r = vxtest::RunGame("--data-dir '" + dir.string() + "' prefs set " + c.args);
        EXPECT_EQ(r.code, c.stored ? 0 : 2);
        EXPECT_EQ(std::filesystem::exists(dir / "progress.db"), c.stored);
        if (!c.stored) {
            EXPECT_EQ(r.out.rfind("vexalune prefs: ", 0), 0u) << r.out;
            EXPECT_EQ(r.out.find("vexalune prefs", 1), std::string::npos) << r.out;  // one reason
        }
    }
}

// A key or value with control characters, as another tool may write, never fakes lines of the listing.
TEST(PrefsCli, ListingShowsControlCharactersAsEscapes) {
    vxtest::TempDir dir;
    {
        vx::KeyValueStore store;
        store.Open(dir / "progress.db");
        store.SetString("Money\nFake", "a\tb\\c\x01");
        store.SetInt("Money", 5);
    }
    EXPECT_EQ(Prefs(dir, "list").out, "Money=5\nMoney\\nFake=a\\tb\\\\c\\x01\n");
    EXPECT_EQ(Prefs(dir, "get \"$(printf 'Money\\nFake')\"").out, "a\\tb\\\\c\\x01\n");
}

TEST(PrefsCli, DataDirMayAlsoFollowTheCommand) {
    vxtest::TempDir dir;
    EXPECT_EQ(
        vxtest::RunGame("prefs set Money 8 --data-dir '" + dir.string() + "'", vxtest::Stderr::Drop).code, 0);
    // Reads with the option before the command what was written with it after, so both spellings
    // must lead to the same save.
    EXPECT_EQ(Prefs(dir, "get Money").out, "8\n");
}

// Reading a damaged save says so and leaves it; the first edit keeps it aside and starts a fresh one.
TEST(PrefsCli, DamagedSaveIsKeptAsideAndEditingGoesOn) {
    vxtest::TempDir dir;
    {
        std::ofstream out(dir / "progress.db", std::ios::binary);
        out << std::string(3000, 'z');
    }
    for (const char* read : {"list", "get Money"}) {
        SCOPED_TRACE(read);
        const ProcessRun r = vxtest::RunGame("--data-dir '" + dir.string() + "' prefs " + read);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.out.find("cannot be read"), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir / "progress.db.damaged-1"));
        EXPECT_EQ(std::filesystem::file_size(dir / "progress.db"), 3000u);
    }
    EXPECT_EQ(Prefs(dir, "set Money 7").code, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "progress.db.damaged-1"));
    EXPECT_EQ(Prefs(dir, "set Money 7").code, 0);
    EXPECT_EQ(Prefs(dir, "get Money").out, "7\n");
}

}  // namespace
