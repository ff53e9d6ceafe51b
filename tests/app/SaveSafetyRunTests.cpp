// Whole runs of the game binary where a save could be lost: stores it cannot write, output flags aimed at
// the save, two games on one folder, scripts and seeds that are no such thing, no display, cut sounds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "platform/store/KeyValueStore.h"
#include "tests/FileBytes.h"
#include "tests/ProcessRun.h"
#include "tests/TempDir.h"
#include "tests/TraceReader.h"
#include "tests/platform/store/RawStore.h"

namespace {

namespace fs = std::filesystem;
using vxtest::ProcessRun;

std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}
std::string Exe() {
    return Quoted(VX_EXE);
}
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
int Lines(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class SafetyRun : public ::testing::Test {
protected:
    SafetyRun() {
        dir.KeepOnFailure();
        fs::create_directories(data);
    }
    // The tutorial done, level 7, 300 coins.
    void WriteSave(const fs::path& folder) const {
        vx::KeyValueStore s;
        s.Open(folder / vx::KeyValueStore::FileName);
        s.SetInt("Tutorials", 1);
        s.SetInt("LatelyLevelIndex", 7);
        s.SetInt("Money", 300);
        s.Save();
    }
    fs::path Save() const { return data / vx::KeyValueStore::FileName; }
    vxtest::TempDir dir{"vx_safety"};
    fs::path data = dir / "data";
};

// A race whose progress never reaches the file ends the run with a line naming what was not saved and a
// non-zero exit (these runs used to exit 0 as if all was well).
TEST_F(SafetyRun, ARunWhoseProgressNeverReachedTheFileFailsAndSaysWhat) {
    struct Case {
        const char* what;
        const char* sql;  // done to the save before the run; none: no save, a folder path too long instead
    };
    const Case cases[] = {
        {"a trigger refuses every write",
         "CREATE TRIGGER no BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;"
         "CREATE TRIGGER no2 BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;"},
        {"a column the game does not fill",
         "CREATE TABLE p2(key TEXT PRIMARY KEY NOT NULL, value, extra NOT NULL) WITHOUT ROWID;"
         "INSERT INTO p2 SELECT key, value, 1 FROM prefs; DROP TABLE prefs; ALTER TABLE p2 RENAME TO prefs;"},
        {"a view in place of the table",
         "CREATE TABLE p0(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
         "INSERT INTO p0 SELECT key, value FROM prefs; DROP TABLE prefs;"
         "CREATE VIEW prefs AS SELECT key, value FROM p0;"},
        {"a data path too long for the database library", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data);
        fs::create_directories(data);
        fs::path folder = data;
        if (c.sql) {
            WriteSave(data);
            vxtest::RawSql(Save(), c.sql);
        } else {
            folder = dir.Path();
            while (folder.string().size() < 700) folder /= std::string(60, 'd');
            fs::create_directories(folder);
        }
        const ProcessRun r =
            vxtest::RunGame("--headless --autoplay --races 1 --seconds 120 --data-dir " + Quoted(folder));
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(Lines(r.out, "progress not saved: "), 1)
            << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
        EXPECT_NE(r.out.find("LatelyLevelIndex"), std::string::npos);
    }
}

// --screenshot, --trace and --report never write over the save or its side files, by any name: the run
// is refused with one line and exit 2 and the save is as it was.
TEST_F(SafetyRun, OutputFlagsAimedAtTheSaveAreRefused) {
    WriteSave(data);
    fs::create_directories(dir / "other");
    fs::create_hard_link(Save(), dir / "other" / "shot.png");
    const std::string before = ReadAll(Save());
    const std::pair<const char*, fs::path> cases[] = {
        {"--screenshot", Save()},
        {"--trace", data / "progress.db-wal"},
        {"--trace", data / "progress.db-shm"},
        {"--screenshot", data / "progress.db-count"},
        {"--trace", data / "sub" / ".." / "progress.db"},
        {"--screenshot", dir / "other" / "shot.png"},  // a second name of the save
        {"--report", data / "progress.db-journal.md"},
    };
    for (const auto& [flag, file] : cases) {
        SCOPED_TRACE(std::string(flag) + " " + file.string());
        fs::create_directories(data / "sub");
        const ProcessRun r = vxtest::RunGame(std::string("--headless --seconds 0.1 --data-dir ") +
                                             Quoted(data) + " " + flag + " " + Quoted(file));
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_EQ(Lines(r.out, "\n"), 1) << r.out;
        EXPECT_NE(r.out.find("saved progress"), std::string::npos) << r.out;
        EXPECT_TRUE(ReadAll(Save()) == before) << "the save was changed";
    }
    // Beside the save, other names are fine.
    const ProcessRun ok = vxtest::RunGame("--headless --seconds 0.1 --data-dir " + Quoted(data) +
                                          " --trace " + Quoted(data / "run.jsonl"));
    EXPECT_EQ(ok.code, 0) << ok.out;
}

// While a game runs on a data folder, a second game on it is refused (exit 2, one line saying why), and so
// is a save edit; reading the save is fine. Once the game has gone, both work again.
TEST_F(SafetyRun, OneGameAtATimeOnADataFolder) {
    WriteSave(data);
    const fs::path trace = dir / "first.jsonl";
    const fs::path pidFile = dir / "first.pid";
    vxtest::RunCommand(Exe() + " --headless --autoplay --seconds 600 --data-dir " + Quoted(data) +
                       " --trace " + Quoted(trace) + " > /dev/null 2>&1 & echo $! > " + Quoted(pidFile));
    const pid_t pid = std::stoi(ReadAll(pidFile));
    // The first game holds the folder once it has booted.
    for (int i = 0; i < 400 && ReadAll(trace).find("\"boot\"") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(ReadAll(trace).find("\"boot\""), std::string::npos);

    const ProcessRun second = vxtest::RunGame("--headless --autoplay --races 1 --data-dir " + Quoted(data));
    EXPECT_EQ(second.code, 2);
    EXPECT_NE(second.out.find("in use by another game"), std::string::npos) << second.out;
    const ProcessRun edit = vxtest::RunGame("--data-dir " + Quoted(data) + " prefs set Money 999999");
    EXPECT_EQ(edit.code, 2);
    EXPECT_NE(edit.out.find("a game is running"), std::string::npos) << edit.out;
    EXPECT_EQ(Lines(edit.out, "\n"), 1) << edit.out;
    const ProcessRun list =
        vxtest::RunGame("--data-dir " + Quoted(data) + " prefs get Money", vxtest::Stderr::Drop);
    EXPECT_EQ(list.code, 0);

    ::kill(pid, SIGTERM);
    for (int i = 0; i < 200 && ::kill(pid, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(pid, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(vxtest::RunGame("--data-dir " + Quoted(data) + " prefs set Money 999").code, 0);
    EXPECT_EQ(vxtest::RunGame("--data-dir " + Quoted(data) + " prefs get Money", vxtest::Stderr::Drop).out,
              "999\n");
}

// An input script is a regular file of sane size, and a seed a whole number that fits 64 bits: anything
// else is refused with exit 2 at once (a device read without end, a pipe nobody writes to, a seed that
// silently became the largest one).
TEST_F(SafetyRun, ScriptsAndSeedsThatAreNoSuchThingAreRefused) {
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path big = dir / "big.input";
    { std::ofstream(big) << "0.5 tap\n"; }
    fs::resize_file(big, 17u << 20);
    const fs::path fine = dir / "fine.input";
    { std::ofstream(fine) << "0.5 tap\n"; }
    const std::pair<std::string, int> cases[] = {
        {"--input /dev/zero", 2},
        {"--input " + Quoted(fifo), 2},
        {"--input " + Quoted(big), 2},
        {"--input " + Quoted(dir / "missing.input"), 2},
        {"--input " + Quoted(fine), 0},
        {"--seed -1", 2},
        {"--seed 18446744073709551616", 2},
        {"--seed 99999999999999999999999", 2},
        {"--seed 1e5", 2},
        {"--seed 18446744073709551615", 0},
    };
    for (const auto& [args, code] : cases) {
        SCOPED_TRACE(args);
        const ProcessRun r =
            vxtest::RunCommand("timeout 60 " + Exe() + " --headless --seconds 0.2 --data-dir " +
                               Quoted(data) + " " + args + " 2>&1");
        EXPECT_EQ(r.code, code) << r.out;
    }
}

// With no display to show a window on, the game says so and exits 1, instead of running a window nobody
// can see; without a sound card, it says that in one line of its own.
TEST(NoDisplay, AWindowWithoutADisplayEndsTheRunWithOneClearLine) {
    vxtest::TempDir dir("vx_nodisplay");
    const ProcessRun r = vxtest::RunCommand(
        "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u VX_HEADLESS DISPLAY=:87 ASAN_OPTIONS=detect_leaks=0 "
        "timeout 60 " +
        Exe() + " --seconds 2 --data-dir " + Quoted(dir / "data") + " 2>&1");
    if (r.out.find("cannot open a window: ") != std::string::npos)
        GTEST_SKIP() << "no windowing library: " << r.out;
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_EQ(Lines(r.out, "no display: use --headless for a run without a window"), 1) << r.out;
    EXPECT_EQ(Lines(r.out, "first frame shown"), 0) << r.out;
    EXPECT_EQ(Lines(r.out, "ALSA lib"), 0) << r.out;
    EXPECT_EQ(Lines(r.out, "AL lib"), 0) << r.out;
    EXPECT_LE(Lines(r.out, "no sound card"), 1) << r.out;
}

// Offset of the first page of sound in an Ogg file (past its headers), or 0.
size_t FirstSoundPage(const std::string& b) {
    for (size_t i = b.find("OggS"); i != std::string::npos && i + 14 <= b.size(); i = b.find("OggS", i + 1)) {
        int64_t granule = 0;
        for (int k = 7; k >= 0; --k)
            granule = granule * 256 + static_cast<unsigned char>(b[i + 6 + static_cast<size_t>(k)]);
        if (granule > 0) return i;
    }
    return 0;
}

// Every race tune cut right after its headers and the finish sound cut to 95%: the races start, finish and
// advance the level all the same (a cut tune used to throw out of the start button's handler, and the
// game never left its home screen); each broken clip is reported at most once.
TEST(CutSound, CutSoundFilesNeverStopTheGame) {
    vxtest::TempDir dir("vx_cut_sound");
    dir.KeepOnFailure();
    const fs::path assets = dir / "assets";
    fs::copy(VX_SOURCE_ASSET_DIR, assets, fs::copy_options::recursive);
    for (const char* tune : {"Bg_Energy", "Nightdrive", "Only Us", "Tailwind"}) {
        const fs::path f = assets / "Audio" / (std::string(tune) + ".ogg");
        std::string b = ReadAll(f);
        const size_t at = FirstSoundPage(b);
        ASSERT_GT(at, 0u) << f;
        b.resize(at + 500);
        std::ofstream(f, std::ios::binary | std::ios::trunc) << b;
    }
    const fs::path finish = assets / "Audio" / "Lvl.finish_1.2.ogg";
    std::string b = ReadAll(finish);
    b.resize(b.size() * 95 / 100);
    std::ofstream(finish, std::ios::binary | std::ios::trunc) << b;
    const fs::path data = dir / "data";
    vxtest::RunCommand(Exe() + " prefs set Tutorials 1 --data-dir " + Quoted(data));
    const fs::path trace = dir / "t.jsonl";
    const ProcessRun r =
        vxtest::RunCommand("VX_ASSET_DIR=" + Quoted(assets) + " timeout 300 " + Exe() +
                           " --headless --autoplay --races 3 --seconds 280 --data-dir " + Quoted(data) +
                           " --trace " + Quoted(trace) + " --trace-every 100000 2>&1");
    EXPECT_EQ(r.code, 0) << r.out.substr(0, 3000);
    const vxtest::TraceReader t(trace);
    int finishes = 0;
    for (const auto& e : t.Of("finish")) finishes += e["racer"] == 0;
    EXPECT_EQ(finishes, 3);
    const ProcessRun level = vxtest::RunGame("--data-dir " + Quoted(data) + " prefs get LatelyLevelIndex");
    EXPECT_EQ(level.out, "4\n");
    std::map<std::string, int> errors;
    for (const auto& l : t.Of("log"))
        if (l["level"] == "error") ++errors[l["msg"].get<std::string>()];
    for (const auto& [msg, n] : errors) EXPECT_EQ(n, 1) << msg;
}

}  // namespace
