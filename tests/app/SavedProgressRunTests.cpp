// Whole runs of the game binary on saves in awkward places: a full disk, a read-only folder, edited values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

#include "platform/store/KeyValueStore.h"
#include "tests/ProcessRun.h"
#include "tests/TempDir.h"
#include "tests/TraceReader.h"

namespace {

namespace fs = std::filesystem;
using vxtest::ProcessRun;

std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

// The game binary as a command line, optionally run by a user who may not write the test's folders.
std::string Game(const std::string& args, bool unprivileged = false) {
    std::string cmd = "'" + std::string(VX_EXE) + "' " + args;
    // Root writes anywhere; the nobody user meets the folder's permissions as a player would.
    if (unprivileged && ::geteuid() == 0) cmd = "setpriv --reuid=65534 --regid=65534 --clear-groups " + cmd;
    return cmd;
}

class SavedProgressRun : public ::testing::Test {
protected:
    SavedProgressRun() {
        dir.KeepOnFailure();
        fs::create_directories(data);
        fs::create_directories(out);
        fs::permissions(out, fs::perms::all);  // the trace may be written by any user
    }
    ~SavedProgressRun() override {
        std::error_code ec;
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // A save with the player on level 7 with 300 coins, the tutorial done.
    void WriteSave() {
        vx::KeyValueStore s;
        s.Open(data / vx::KeyValueStore::FileName);
        s.SetInt("Tutorials", 1);
        s.SetInt("LatelyLevelIndex", 7);
        s.SetInt("Money", 300);
    }
    std::string Data() const { return " --data-dir " + Quoted(data); }
    /// One autoplayed race on the save, traced into `trace`; the exit code.
    int RaceOnce(const fs::path& trace) const {
        return vxtest::RunCommand(Game("--headless --autoplay --races 1 --seconds 120" + Data() +
                                       " --trace " + Quoted(trace)) +
                                  " > /dev/null 2>&1")
            .code;
    }
    int StoredInt(const std::string& key) {
        vx::KeyValueStore s;
        s.OpenForReading(data / vx::KeyValueStore::FileName);
        return s.GetInt(key, INT_MIN);
    }
    static int PlayerFinishes(const vxtest::TraceReader& t) {
        const auto finishes = t.Of("finish");
        return static_cast<int>(
            std::count_if(finishes.begin(), finishes.end(), [](const auto& e) { return e["racer"] == 0; }));
    }
    bool AnythingMovedAside() const {
        for (const auto& e : fs::directory_iterator(data))
            if (e.path().filename().string().find("damaged") != std::string::npos) return true;
        return false;
    }

    vxtest::TempDir dir{"vx_save"};
    fs::path data = dir / "data";
    fs::path out = dir / "out";
};

// A full disk at start-up: the saved level is played, the save is neither moved nor changed, and it is
// all there once the disk has room again. The file size limit makes every growing write fail as on a
// full disk (the journal index alone needs 32 KiB).
TEST_F(SavedProgressRun, FullDiskAtStartPlaysTheSavedLevelAndKeepsTheSave) {
    WriteSave();
    const std::string full = "ulimit -f 16; trap '' XFSZ; ";
    const ProcessRun list = vxtest::RunCommand(full + Game(Data() + " prefs list") + " 2>/dev/null");
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "LatelyLevelIndex=7\nMoney=300\nTutorials=1\n");

    const fs::path trace = out / "t.jsonl";
    const ProcessRun run = vxtest::RunCommand(full +
                                              Game("--headless --autoplay --seconds 2 --trace-every 100000" +
                                                   Data() + " --trace " + Quoted(trace)) +
                                              " > /dev/null 2>&1");
    EXPECT_EQ(run.code, 0);
    const vxtest::TraceReader t(trace);
    const auto stages = t.Of("stage");
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages[0]["level"], 7);
    int warnings = 0, errors = 0;
    for (const auto& l : t.Of("log")) {
        warnings += l["level"] == "warn" &&
                    l["msg"].get<std::string>().find("cannot be written") != std::string::npos;
        errors += l["level"] == "error" && l["msg"].get<std::string>().find("saved") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(errors, 0);
    EXPECT_FALSE(AnythingMovedAside());

    // Room again: the same save, and the game writes to it.
    EXPECT_EQ(StoredInt("LatelyLevelIndex"), 7);
    EXPECT_EQ(StoredInt("Money"), 300);
    EXPECT_EQ(vxtest::RunCommand(Game("--headless --autoplay --races 1 --seconds 120" + Data()) +
                                 " > /dev/null 2>&1")
                  .code,
              0);
    EXPECT_EQ(StoredInt("LatelyLevelIndex"), 8);
}

// A read-only data folder, or a read-only save in a folder the game may write, holding a journal without
// its index (the game was stopped hard): every row is read, the level is played from it, one warning says
// the run cannot be saved, and nothing changes.
TEST_F(SavedProgressRun, ReadOnlySaveIsReadAndPlayed) {
    vxtest::TempDir live;
    vx::KeyValueStore writer;
    writer.Open(live / vx::KeyValueStore::FileName);
    writer.SetInt("Tutorials", 1);
    writer.SetInt("Money", 300);
    ASSERT_TRUE(writer.Save());
    writer.SetInt("LatelyLevelIndex", 7);  // only in the journal
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
        fs::remove_all(data);
        fs::create_directories(data);
        for (const char* suffix : {"", "-wal"}) {
            fs::path f = live / vx::KeyValueStore::FileName;
            f += suffix;
            fs::copy_file(f, data / f.filename());
        }
        const fs::path save = data / vx::KeyValueStore::FileName;
        // The game runs unprivileged: as root, the files stay root's and only the rights of others count.
        if (folder) {
            fs::permissions(data, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        } else {
            fs::permissions(data, fs::perms::all);
            for (const char* suffix : {"", "-wal"}) {
                fs::path f = save;
                f += suffix;
                fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            }
        }
        const auto before = fs::last_write_time(save);

        const ProcessRun list = vxtest::RunCommand(Game(Data() + " prefs list", true) + " 2>/dev/null");
        EXPECT_EQ(list.code, 0);
        EXPECT_EQ(list.out, "LatelyLevelIndex=7\nMoney=300\nTutorials=1\n");

        const fs::path trace = out / (folder ? "folder.jsonl" : "file.jsonl");
        const ProcessRun run = vxtest::RunCommand(
            Game("--headless --autoplay --races 1 --seconds 120" + Data() + " --trace " + Quoted(trace),
                 true) +
            " > /dev/null 2>&1");
        // The race was played, but its progress never reached the file: the run says so and fails.
        EXPECT_EQ(run.code, 1);
        const vxtest::TraceReader t(trace);
        const auto stages = t.Of("stage");
        ASSERT_FALSE(stages.empty());
        EXPECT_EQ(stages[0]["level"], 7);
        EXPECT_EQ(stages[0]["racers"], 4);  // the tutorial is done: rivals race
        EXPECT_EQ(PlayerFinishes(t), 1);
        int warnings = 0, errors = 0;
        std::string lost;
        for (const auto& l : t.Of("log")) {
            warnings += l["level"] == "warn";
            if (l["level"] == "error" && l["msg"].get<std::string>().find("saved") != std::string::npos) {
                ++errors;
                lost = l["msg"].get<std::string>();
            }
        }
        EXPECT_EQ(warnings, 1);
        EXPECT_EQ(errors, 1);
        EXPECT_NE(lost.find("progress not saved"), std::string::npos) << lost;
        EXPECT_NE(lost.find("LatelyLevelIndex"), std::string::npos) << lost;
        EXPECT_EQ(t.Of("quit").back()["failed"], "progress not saved");
        EXPECT_TRUE(t.Of("store").empty());  // nothing reached the file
        EXPECT_EQ(fs::last_write_time(save), before);
        EXPECT_FALSE(fs::exists(data / "progress.db-shm"));
        EXPECT_FALSE(AnythingMovedAside());
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
    }
}

// Coins and the level counter stop at the int maximum: no wrap to negative, no signed overflow.
TEST_F(SavedProgressRun, CoinsAndLevelsSaturate) {
    for (const char* edit : {"Tutorials 1", "Money 2147483647", "LatelyLevelIndex 2147483647"})
        ASSERT_EQ(vxtest::RunCommand(Game(Data() + " prefs set " + edit)).code, 0) << edit;
    const fs::path trace = out / "t.jsonl";
    ASSERT_EQ(RaceOnce(trace), 0);
    const vxtest::TraceReader t(trace);
    size_t moneyWrites = 0;
    for (const auto& e : t.Of("store"))
        if (e["key"] == "Money") {
            ++moneyWrites;
            EXPECT_EQ(e["value"], INT_MAX);
        }
    EXPECT_GT(moneyWrites, 0u);  // the race did pay coins
    EXPECT_EQ(PlayerFinishes(t), 1);
    EXPECT_EQ(StoredInt("Money"), INT_MAX);
    EXPECT_EQ(StoredInt("LatelyLevelIndex"), INT_MAX);
}

// An equipped item that names nothing the game knows (another tool wrote it): the race runs with the
// default item, and the log names the bad key once, cut short.
TEST_F(SavedProgressRun, UnknownEquippedItemFallsBackToTheDefault) {
    const std::string huge(10 << 20, '9');  // 10 MB
    {
        vx::KeyValueStore s;
        s.Open(data / vx::KeyValueStore::FileName);
        s.SetInt("Tutorials", 1);
        s.SetString("UsedSkinKey", huge);
        s.SetString("UsedPoleKey", "203");  // a skin, not a pole
    }
    const fs::path trace = out / "t.jsonl";
    ASSERT_EQ(RaceOnce(trace), 0);
    const vxtest::TraceReader t(trace);
    EXPECT_EQ(PlayerFinishes(t), 1);
    int skin = 0, pole = 0, errors = 0;
    size_t longest = 0;
    for (const auto& l : t.Of("log")) {
        const std::string msg = l["msg"];
        longest = std::max(longest, msg.size());
        errors += l["level"] == "error" &&
                  (msg.find("SkinsConfig") != std::string::npos || msg.find("saved") != std::string::npos);
        skin += l["level"] == "warn" && msg.find("UsedSkinKey") != std::string::npos;
        pole += l["level"] == "warn" && msg.find("UsedPoleKey \"203\"") != std::string::npos;
    }
    EXPECT_EQ(skin, 1);
    EXPECT_EQ(pole, 1);
    EXPECT_EQ(errors, 0);
    EXPECT_LT(longest, 300u);
}

}  // namespace
