// Whole runs of the game binary, headless, as a player or a script would start it.
#include <gtest/gtest.h>

#include "TestPaths.h"

#include "tests/TempDir.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

int RunGame(const std::string& args) {
    const std::string cmd = std::string(VX_EXE) + " " + args + " > /dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WEXITSTATUS(status);
}

std::vector<nlohmann::json> Events(const fs::path& trace, const std::string& ev) {
    std::vector<nlohmann::json> out;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        if (j["ev"] == ev) out.push_back(std::move(j));
    }
    return out;
}

class EndToEnd : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = vxtest::UniqueTempDir("vx_e2e");
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);  // a failed run keeps its trace for a look
    }
    std::string Data() const { return " --data-dir " + (dir / "data").string(); }
};

TEST_F(EndToEnd, AFreshInstallRacesLevelOneAlone) {
    const auto trace = dir / "t.jsonl";
    ASSERT_EQ(RunGame("--headless --autoplay --races 1 --seconds 120" + Data() + " --trace " + trace.string()), 0);
    const auto stages = Events(trace, "stage");
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages[0]["key"], "1001");
    EXPECT_EQ(stages[0]["racers"], 1);
    const auto finish = Events(trace, "finish");
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(finish[0]["rank"], 1);
    EXPECT_EQ(Events(trace, "quit").at(0)["reason"], "races");
    EXPECT_TRUE(fs::is_regular_file(dir / "data/progress.db"));
}

TEST_F(EndToEnd, ASavedLevelPastFiftyWrapsAndRacesWithRivalsAndAKey) {
    ASSERT_EQ(RunGame("prefs set Tutorials 1" + Data()), 0);
    ASSERT_EQ(RunGame("prefs set LatelyLevelIndex 53" + Data()), 0);
    const auto trace = dir / "t.jsonl";
    ASSERT_EQ(RunGame("--headless --autoplay --seconds 3" + Data() + " --trace " + trace.string()), 0);
    const auto stages = Events(trace, "stage");
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0]["key"], "1003");
    EXPECT_EQ(stages[0]["racers"], 4);
    EXPECT_EQ(stages[0]["hasKey"], true);
    EXPECT_GT(stages[0]["totalDistance"].get<double>(), 100.0);
    const auto snaps = Events(trace, "racers");
    ASSERT_FALSE(snaps.empty());
    EXPECT_EQ(snaps.back()["list"].size(), 4u);
}

TEST_F(EndToEnd, ADamagedSaveStillBoots) {
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data/progress.db") << "this is not a database, it was cut short by a crash";
    ASSERT_EQ(RunGame("--headless --autoplay --seconds 2" + Data()), 0);
    bool kept = false;
    for (const auto& e : fs::directory_iterator(dir / "data")) kept |= e.path().filename().string().find("damaged") != std::string::npos;
    EXPECT_TRUE(kept);
}

TEST_F(EndToEnd, TheSameSeedReplaysTheSameRace) {
    ASSERT_EQ(RunGame("prefs set Tutorials 1" + Data()), 0);
    std::vector<std::vector<nlohmann::json>> runs;
    for (int k = 0; k < 2; ++k) {
        fs::copy(dir / "data", dir / ("data" + std::to_string(k)), fs::copy_options::recursive);
        const auto trace = dir / ("t" + std::to_string(k) + ".jsonl");
        ASSERT_EQ(RunGame("--headless --autoplay --seconds 20 --seed 9 --data-dir " + (dir / ("data" + std::to_string(k))).string() +
                      " --trace " + trace.string()),
                  0);
        std::vector<nlohmann::json> lines;
        std::ifstream in(trace);
        std::string line;
        while (std::getline(in, line)) {
            auto j = nlohmann::json::parse(line);
            j.erase("rt");
            lines.push_back(std::move(j));
        }
        runs.push_back(std::move(lines));
    }
    ASSERT_GT(runs[0].size(), 100u);
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(EndToEnd, TheAutopilotFinishesEveryLevel) {
    ASSERT_EQ(RunGame("prefs set Tutorials 1" + Data()), 0);
    const auto trace = dir / "t.jsonl";
    ASSERT_EQ(RunGame("--headless --autoplay --races 50 --seconds 20000 --trace-every 100000" + Data() + " --trace " + trace.string()), 0);
    std::vector<std::string> finished;
    std::string current;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        const auto j = nlohmann::json::parse(line);
        if (j["ev"] == "stage") current = j["key"];
        if (j["ev"] == "finish" && j["racer"] == 0) finished.push_back(current);
    }
    ASSERT_EQ(finished.size(), 50u);
    for (int n = 1; n <= 50; ++n) EXPECT_EQ(finished[static_cast<size_t>(n - 1)], std::to_string(1000 + n));
}

}  // namespace
