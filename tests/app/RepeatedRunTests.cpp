// Several runs in one process (a test session, a benchmark, a host that restarts the game): each one
// starts clean, so the same seed, save and level give the same race every time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/Autopilot.h"
#include "platform/app/App.h"
#include "platform/store/KeyValueStore.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The same save every time: the tutorial done, level 10 next.
void WriteSave(const fs::path& data) {
    fs::remove_all(data);
    fs::create_directories(data);
    vx::KeyValueStore s;
    s.Open(data / vx::KeyValueStore::FileName);
    s.SetInt("Tutorials", 1);
    s.SetInt("LatelyLevelIndex", 10);
}

// The trace's lines without their wall-clock field, the one thing two equal runs may differ in.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::string out, line;
    while (std::getline(in, line)) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) {
            out += line + "\n";
            continue;
        }
        j.erase("rt");
        out += j.dump() + "\n";
    }
    return out;
}

// One autoplayed race of level 10 on a fresh copy of the save, traced at every frame; the trace.
std::string RaceOnce(const fs::path& dir, int n) {
    const fs::path data = dir / ("data-" + std::to_string(n));
    WriteSave(data);
    vx::AppOptions o;
    o.headless = true;
    o.races = 1;
    o.seconds = 300;
    o.seed = 7;
    o.autoplay = true;
    o.traceEvery = 1;
    o.dataDir = data.string();
    o.trace = (dir / ("trace-" + std::to_string(n) + ".jsonl")).string();
    EXPECT_EQ(vx::App::Get().Run(o), 0);
    return Read(o.trace);
}

TEST(RepeatedRun, TheSameRaceTwiceInOneProcessGivesTheSameTrace) {
    vxtest::TempDir dir("vx_repeat");
    dir.KeepOnFailure();
    vx::Autopilot::Install();
    const std::string first = RaceOnce(dir.Path(), 1);
    const std::string second = RaceOnce(dir.Path(), 2);
    vx::Autopilot::Uninstall();
    // The traces name their own data folders nowhere, so they match line for line.
    ASSERT_FALSE(first.empty());
    std::istringstream a(first), b(second);
    std::string la, lb;
    int line = 0;
    while (true) {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        ++line;
        if (!moreA || !moreB) {
            EXPECT_EQ(moreA, moreB) << "the traces differ in length from line " << line;
            break;
        }
        ASSERT_EQ(la, lb) << "first difference at line " << line;
    }
}

}  // namespace
