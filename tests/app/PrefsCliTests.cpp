/*
 * Drives the game's prefs command on a save in a temporary directory and checks exit code and
 * standard output. Each command is a process of its own, so a value read back has been through the
 * progress.db file. Where the stored type matters, the test opens that file with KeyValueStore
 * directly. Exit code 0 means done, 1 a get of a key that is not there, and 2 refused arguments.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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
    // The steps share one save and build on each other, so their order matters. The long list
    // output is sorted by key: LatelyLevelIndex comes before Money although it was set later.
    const Step steps[] = {
        {"get Money", 1, ""},  // nothing saved yet
        {"list", 0, ""},
        {"set Money 100", 0, ""},
        {"get Money", 0, "100\n"},
        {"set UsedSkinKey abc", 0, ""},
        {"set LatelyLevelIndex -3", 0, ""},
        {"set Tutorials 1", 0, ""},
        {"set Name 'two words'", 0, ""},
        {"list", 0, "LatelyLevelIndex=-3\nMoney=100\nName=two words\nTutorials=1\nUsedSkinKey=abc\n"},
        {"set Money 155", 0, ""},
        {"get Money", 0, "155\n"},
        {"delete Money", 0, ""},
        {"get Money", 1, ""},
        {"delete Money", 0, ""},  // already gone
        {"get Name", 0, "two words\n"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.args);
        const ProcessRun r = Prefs(dir, s.args);
        EXPECT_EQ(r.code, s.code);
        EXPECT_EQ(r.out, s.out);
    }
    // Numbers are stored as integers, everything else as text.
    vx::KeyValueStore store;
    store.Open(dir / "progress.db");
    EXPECT_EQ(store.GetInt("LatelyLevelIndex"), -3);
    EXPECT_EQ(store.GetInt("Tutorials"), 1);
    // "abc" is stored as text, so GetInt falls back to the default passed in, here 7.
    EXPECT_EQ(store.GetInt("UsedSkinKey", 7), 7);
    EXPECT_EQ(store.GetString("UsedSkinKey"), "abc");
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

TEST(PrefsCli, IntegerEdgesAndLookalikes) {
    vxtest::TempDir dir;
    struct Case {
        const char* value;
        bool integer;
    };
    // Both ends of the 32-bit range still count as integers. A fraction, a leading plus or
    // trailing letters make the value text instead of an error.
    const Case cases[] = {{"2147483647", true}, {"-2147483648", true}, {"0", true},
                          {"1.5", false},       {"+3", false},         {"12abc", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(Prefs(dir, std::string("set K '") + c.value + "'").code, 0);
        vx::KeyValueStore store;
        store.Open(dir / "progress.db");
        constexpr int NotAnInteger = 424242;  // none of the values
        // GetInt returns the default for text, so any other result means the value was stored as
        // an integer. GetString must give back the exact characters in both cases.
        EXPECT_EQ(store.GetInt("K", NotAnInteger) != NotAnInteger, c.integer);
        EXPECT_EQ(store.GetString("K"), c.value);
    }
}

TEST(PrefsCli, DataDirMayAlsoFollowTheCommand) {
    vxtest::TempDir dir;
    EXPECT_EQ(
        vxtest::RunGame("prefs set Money 8 --data-dir '" + dir.string() + "'", vxtest::Stderr::Drop).code, 0);
    // Reads with the option before the command what was written with it after, so both spellings
    // must lead to the same save.
    EXPECT_EQ(Prefs(dir, "get Money").out, "8\n");
}

TEST(PrefsCli, DamagedSaveIsKeptAsideAndEditingGoesOn) {
    vxtest::TempDir dir;
    {
        // The inner block closes the stream, so all 3000 bytes are on file before the game opens
        // it.
        std::ofstream out(dir / "progress.db", std::ios::binary);
        out << std::string(3000, 'z');
    }
    // Even a command that only reads moves the broken file aside, and the later set and get then
    // work on a new save.
    EXPECT_EQ(Prefs(dir, "list").code, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "progress.db.damaged-1"));
    EXPECT_EQ(Prefs(dir, "set Money 7").code, 0);
    EXPECT_EQ(Prefs(dir, "get Money").out, "7\n");
}

}  // namespace
