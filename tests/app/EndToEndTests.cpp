// Whole runs of the game binary, headless, as a player or a script would start it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "tests/ProcessRun.h"
#include "tests/TempDir.h"
#include "tests/TraceReader.h"

namespace {

namespace fs = std::filesystem;

// Drops standard output and keeps the exit code; tests that need the text call vxtest::RunGame
// directly.
int RunGame(const std::string& args) {
    return vxtest::RunGame(args + " > /dev/null").code;
}

// Every test starts with a new folder and therefore an empty save; `prefs set` runs fill it before
// the race when a test needs a certain state.
class EndToEnd : public ::testing::Test {
protected:
    EndToEnd() { dir.KeepOnFailure(); }  // a failed run keeps its trace for a look
    vxtest::TempDir dir{"vx_e2e"};
    // Starts with a space so it can be appended straight to other arguments.
    std::string Data() const { return " --data-dir " + (dir / "data").string(); }
};

TEST_F(EndToEnd, AFreshInstallRacesLevelOneAlone) {
    const auto trace = dir / "t.jsonl";
    // The 120 seconds are an upper bound. The quit reason checked below shows that the race count
    // ended the run, not the time.
    ASSERT_EQ(
        RunGame("--headless --autoplay --races 1 --seconds 120" + Data() + " --trace " + trace.string()), 0);
    const vxtest::TraceReader t(trace);
    const auto stages = t.Of("stage");
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages[0]["key"], "1001");
    EXPECT_EQ(stages[0]["racers"], 1);
    const auto finish = t.Of("finish");
    // The stage has one racer, so there is one finish and its rank must be 1.
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(finish[0]["rank"], 1);
    EXPECT_EQ(t.Of("quit").at(0)["reason"], "races");
    EXPECT_TRUE(fs::is_regular_file(dir / "data/progress.db"));
    // The start button was pressed through the hit test: the home screen closed and the HUD opened.
    std::vector<std::string> windows;
    for (const auto& w : t.Of("window"))
        windows.push_back(w["op"].get<std::string>() + " " + w["class"].get<std::string>());
    ASSERT_GE(windows.size(), 3u);
    EXPECT_NE(std::find(windows.begin(), windows.end(), "open GameUIView"), windows.end());
    EXPECT_NE(std::find(windows.begin(), windows.end(), "close HomeView"), windows.end());
    EXPECT_NE(std::find(windows.begin(), windows.end(), "close GameUIView"), windows.end());
}

// Level 53 lies past the fifty levels and wraps to 53 - 50 = 3, whose stage key is 1000 + 3 =
// 1003.
TEST_F(EndToEnd, ASavedLevelPastFiftyWrapsAndRacesWithRivalsAndAKey) {
    ASSERT_EQ(RunGame("prefs set Tutorials 1" + Data()), 0);
    ASSERT_EQ(RunGame("prefs set LatelyLevelIndex 53" + Data()), 0);
    const auto trace = dir / "t.jsonl";
    ASSERT_EQ(RunGame("--headless --autoplay --seconds 3" + Data() + " --trace " + trace.string()), 0);
    const vxtest::TraceReader t(trace);
    const auto stages = t.Of("stage");
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0]["key"], "1003");
    EXPECT_EQ(stages[0]["racers"], 4);
    EXPECT_EQ(stages[0]["hasKey"], true);
    EXPECT_GT(stages[0]["totalDistance"].get<double>(), 100.0);
    const auto snaps = t.Of("racers");
    // Guards the call to back() below, which is undefined on an empty vector.
    ASSERT_FALSE(snaps.empty());
    EXPECT_EQ(snaps.back()["list"].size(), 4u);
}

// Works out the expected money from the sounds in the trace, then compares it with both the store
// event and the value a second process reads from the save.
TEST_F(EndToEnd, ARunEndedMidRaceStillSavesTheCoinsTakenSoFar) {
    ASSERT_EQ(RunGame("prefs set Tutorials 1" + Data()), 0);
    ASSERT_EQ(RunGame("prefs set LatelyLevelIndex 42" + Data()), 0);
    const auto trace = dir / "t.jsonl";
    ASSERT_EQ(RunGame("--headless --autoplay --seed 1 --seconds 40" + Data() + " --trace " + trace.string()),
              0);
    const vxtest::TraceReader t(trace);
    // A finish would make this an ordinary completed race and leave the early exit untested, so
    // the time limit must fall before it.
    ASSERT_TRUE(t.Of("finish").empty()) << "the run must end before the finish";
    int coins = 0, vaults = 0;
    for (const auto& e : t.Of("sound")) {
        coins += e["key"] == "SFX:coin" ? 1 : 0;
        vaults += e["key"] == "SFX:poleEnd" ? 1 : 0;
    }
    // A coin sound counts 1 and a vault sound 55: 12 coins and 2 vaults would give 12 + 110 = 122.
    const int earned = coins + 55 * vaults;
    ASSERT_GT(earned, 0) << "the autopilot takes coins on this level before 40 s";
    std::vector<nlohmann::json> money;
    for (const auto& e : t.Of("store"))
        if (e["key"] == "Money") money.push_back(e["value"]);
    // One write as the run ends, with everything taken in the race.
    EXPECT_EQ(money, (std::vector<nlohmann::json>{earned}));
    // Standard error is dropped so that the output is the number and its newline, nothing else.
    const vxtest::ProcessRun saved = vxtest::RunGame("prefs get Money" + Data(), vxtest::Stderr::Drop);
    EXPECT_EQ(saved.out, std::to_string(earned) + "\n");
}

TEST_F(EndToEnd, ADamagedSaveStillBoots) {
    fs::create_directories(dir / "data");
    // Plain text under the database's name, written before the first start, so the game meets it
    // while booting.
    std::ofstream(dir / "data/progress.db") << "this is not a database, it was cut short by a crash";
    ASSERT_EQ(RunGame("--headless --autoplay --seconds 2" + Data()), 0);
    // The damaged file must be set aside, not lost. Any name containing "damaged" will do, so the
    // test does not depend on the exact form.
    bool kept = false;
    for (const auto& e : fs::directory_iterator(dir / "data"))
        kept |= e.path().filename().string().find("damaged") != std::string::npos;
    EXPECT_TRUE(kept);
}

TEST_F(EndToEnd, TheSameSeedReplaysTheSameRace) {
    ASSERT_EQ(RunGame("prefs set Tutorials 1" + Data()), 0);
    std::vector<std::vector<nlohmann::json>> runs;
    for (int k = 0; k < 2; ++k) {
        // Each run gets its own copy of the prepared save; sharing one would let the first run's
        // progress change the second.
        fs::copy(dir / "data", dir / ("data" + std::to_string(k)), fs::copy_options::recursive);
        const auto trace = dir / ("t" + std::to_string(k) + ".jsonl");
        ASSERT_EQ(RunGame("--headless --autoplay --seconds 20 --seed 9 --data-dir " +
                          (dir / ("data" + std::to_string(k))).string() + " --trace " + trace.string()),
                  0);
        runs.push_back(vxtest::TraceReader(trace).WithoutWallClock());
    }
    // Two nearly empty traces would compare equal and prove nothing, so a minimum length is
    // required first.
    ASSERT_GT(runs[0].size(), 100u);
    EXPECT_EQ(runs[0], runs[1]);
}

// The script plays the shop and the race without the autopilot. The trace is then checked in
// stages: no warnings, windows in order, one purchase, and the won pole in the racer's hands.
TEST_F(EndToEnd, AScriptedPlayerWinsAPoleInTheShopAndTheNextRaceCarriesIt) {
    ASSERT_EQ(RunGame("prefs set Money 5000" + Data()), 0);
    const auto trace = dir / "t.jsonl";
    const std::string script = std::string(VX_TEST_DIR) + "/app/fixtures/ShopWinsAPole.input";
    ASSERT_EQ(RunGame("--headless --seed 7 --seconds 25 --input '" + script + "'" + Data() + " --trace " +
                      trace.string()),
              0);
    const vxtest::TraceReader t(trace);
    // Every click reached its widget: the left arrow, for one, shows only once the skins page is in.
    for (const auto& l : t.Of("log")) EXPECT_EQ(l["level"], "info") << l["msg"];
    std::vector<std::string> windows;
    for (const auto& w : t.Of("window"))
        windows.push_back(w["op"].get<std::string>() + " " + w["class"].get<std::string>());
    const std::vector<std::string> flow = {"open SkinsView", "close SkinsView", "close HomeView"};
    // Each search starts where the previous one hit, so the three entries must appear in this
    // order while other windows may come between them.
    auto at = windows.begin();
    for (const std::string& w : flow) {
        at = std::find(at, windows.end(), w);
        ASSERT_NE(at, windows.end()) << w;
    }
    // One price paid, one pole won, and it is the pole in use when the shop closes.
    std::vector<nlohmann::json> money, goods, used;
    // The 5000 was set by a separate run that wrote no trace, so the store events here come from
    // this run alone.
    for (const auto& e : t.Of("store")) {
        const std::string key = e["key"];
        if (key == "Money") money.push_back(e["value"]);
        if (key.starts_with("GoodsName_")) goods.push_back(key);
        if (key == "UsedPoleKey") used.push_back(e["value"]);
    }
    ASSERT_EQ(money.size(), 1u);
    // 5000 - 4500 = 500, the single price paid.
    EXPECT_EQ(money[0], 4500);
    ASSERT_EQ(goods, (std::vector<nlohmann::json>{"GoodsName_104"}));
    // The won pole 104 comes into use, gives way to 101 and is chosen again, so the last write
    // names it.
    EXPECT_EQ(used, (std::vector<nlohmann::json>{"104", "101", "104"}));
    // The player's racer picks up that pole in the race.
    const auto poles = t.Of("pole");
    // The first pole event of the trace must belong to racer 0, the player.
    ASSERT_FALSE(poles.empty());
    EXPECT_EQ(poles[0]["racer"], 0);
    EXPECT_EQ(poles[0]["key"], "104");
}

// One scripted click opens the skins window while the autopilot plays. The autopilot must close
// it, leave purchases and equipped items alone, and still finish a race.
TEST_F(EndToEnd, TheAutopilotLeavesAnOpenShopWithoutBuyingAndRaces) {
    ASSERT_EQ(RunGame("prefs set Money 5000" + Data()), 0);
    std::ofstream(dir / "shop.input") << "0.2 click UI/#UpLayer/WindowRoot/HomeView/SkinsBtn\n";
    const auto trace = dir / "t.jsonl";
    ASSERT_EQ(RunGame("--headless --autoplay --races 1 --seconds 120 --input " +
                      (dir / "shop.input").string() + Data() + " --trace " + trace.string()),
              0);
    const vxtest::TraceReader t(trace);
    std::vector<std::string> windows;
    for (const auto& w : t.Of("window"))
        windows.push_back(w["op"].get<std::string>() + " " + w["class"].get<std::string>());
    ASSERT_GE(windows.size(), 3u);
    // The exact positions matter: the shop must open and close before any other window event.
    EXPECT_EQ(windows[0], "open SkinsView");
    EXPECT_EQ(windows[1], "close SkinsView");
    EXPECT_EQ(t.Of("finish").size(), 1u);
    for (const auto& e : t.Of("store")) {
        const std::string key = e["key"];
        EXPECT_FALSE(key.starts_with("GoodsName_") || key == "UsedPoleKey" || key == "UsedSkinKey") << key;
    }
}

// The fifty levels in shards that run side by side, each from its own first level on its own save. Later
// levels are longer, so later shards hold fewer of them.
struct LevelRange {
    // Both ends are inclusive, so {10, 17} holds 8 levels.
    int first, last;
};
constexpr LevelRange Shards[] = {{1, 9},   {10, 17}, {18, 24}, {25, 30},
                                 {31, 36}, {37, 41}, {42, 45}, {46, 50}};
// `next` is the level the coming shard must start with: 1, then 10 after {1, 9}, 18 after {10,
// 17}, and 51 after {46, 50}. A gap, an overlap or a reversed range returns false, which stops the
// build through the static_assert below.
constexpr bool CoverEveryLevelOnce() {
    int next = 1;
    for (const LevelRange& s : Shards) {
        if (s.first != next || s.last < s.first) return false;
        next = s.last + 1;
    }
    return next == 51;
}
static_assert(CoverEveryLevelOnce(), "the shards cover levels 1 to 50, each once, in order");

// A test written as a class instead of with TEST_F, because the level range has to reach it
// through the constructor. It inherits the folder and data helpers of the fixture, and the
// registration below creates one object for each shard.
class AutopilotShard : public EndToEnd {
public:
    explicit AutopilotShard(LevelRange levels) : _levels(levels) {}
    void TestBody() override {
        const int races = _levels.last - _levels.first + 1;
        ASSERT_EQ(RunGame("prefs set Tutorials 1" + Data()), 0);
        // An empty save already starts at level 1, so the first shard needs no saved index.
        if (_levels.first != 1) {
            ASSERT_EQ(RunGame("prefs set LatelyLevelIndex " + std::to_string(_levels.first) + Data()), 0);
        }
        const auto trace = dir / "t.jsonl";
        // The time limit is set far above what the races should need; the count of finishes
        // checked below tells whether all of them were run.
        ASSERT_EQ(RunGame("--headless --autoplay --races " + std::to_string(races) +
                          " --seconds 20000 --trace-every 100000" + Data() + " --trace " + trace.string()),
                  0);
        std::vector<std::string> finished;
        std::map<std::string, int> vaults;  // the player's vaults by level key
        // Finish and state events are matched to a level by the last stage event before them, so
        // the trace has to be walked in order.
        std::string current;
        const vxtest::TraceReader t(trace);
        for (const auto& e : t.Events()) {
            if (vxtest::TraceReader::Is(e, "stage")) current = e["key"];
            if (vxtest::TraceReader::Is(e, "finish") && e["racer"] == 0) finished.push_back(current);
            if (vxtest::TraceReader::Is(e, "state") && e["racer"] == 0 && e["to"] == "PoleJump")
                ++vaults[current];
        }
        // An ASSERT, because the loop below indexes `finished` by level and would run past its end
        // if a race were missing.
        ASSERT_EQ(finished.size(), static_cast<size_t>(races));
        for (int n = _levels.first; n <= _levels.last; ++n) {
            // Finishes must come in level order: in the shard {18, 24}, level 20 sits at index 2
            // and must have key 1020.
            EXPECT_EQ(finished[static_cast<size_t>(n - _levels.first)], std::to_string(1000 + n));
            // Every level has a vault bar, and the autopilot takes a pole and vaults it.
            EXPECT_GE(vaults[std::to_string(1000 + n)], 1) << "level " << n;
        }
    }

private:
    LevelRange _levels;
};

// One plain test a shard (EndToEnd.TheAutopilotFinishesEveryLevel/Levels1To9 ...), registered in file
// order, so that ctest starts these long runs early and names them without a parameter suffix.
[[maybe_unused]] const bool s_shardsRegistered = [] {
    // Runs during static initialization, before main reaches RUN_ALL_TESTS. The factory captures
    // `r` by value because it is called after this loop has ended. Its return type is the fixture
    // EndToEnd, not the derived class: GoogleTest takes the fixture type from it and requires
    // every test in a suite to share one.
    for (const LevelRange& r : Shards) {
        const std::string name =
            "TheAutopilotFinishesEveryLevel/Levels" + std::to_string(r.first) + "To" + std::to_string(r.last);
        ::testing::RegisterTest("EndToEnd", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                [r]() -> EndToEnd* { return new AutopilotShard(r); });
    }
    // The value carries no information; the variable exists so that its initializer runs the
    // registrations.
    return true;
}();

}  // namespace
