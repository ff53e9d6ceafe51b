// A run whose output cannot be made, or whose game cannot start, must say so in its exit code.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/app/App.h"
#include "platform/app/Screenshot.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Time.h"
#include "tests/FileBytes.h"
#include "tests/ProcessRun.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

class RunFailure : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "Scenes");
        std::ofstream(dir / "Scenes/Empty.json") << R"({"objects": []})";
        _oldRoot = vx::AssetStore::Get().Root();
        vx::AssetStore::Get().SetRoot(dir);
    }
    void TearDown() override {
        vx::AssetStore::Get().SetRoot(_oldRoot);
        vx::Time::Reset();
    }
    vx::AppOptions Options() const {
        vx::AppOptions o;
        o.headless = true;
        o.seconds = 0.1;
        o.firstScene = "Empty";
        o.dataDir = (dir / "data").string();
        return o;
    }
    vxtest::TempDir dir{"vx_run_failure"};
    fs::path _oldRoot;
};

TEST_F(RunFailure, OutputThatCannotBeWrittenWholeFailsTheRun) {
    ASSERT_EQ(vx::App::Get().Run(Options()), 0);
    struct Case {
        const char* what;
        std::string screenshot, trace;
    };
    fs::create_directories(dir / "folder");
    const Case cases[] = {
        {"screenshot naming a folder", (dir / "folder").string(), ""},
        {"screenshot onto a full device", "/dev/full", ""},
        {"trace onto a full device", "", "/dev/full"},
    };
    for (const Case& c : cases) {
        vx::AppOptions o = Options();
        o.screenshot = c.screenshot;
        o.trace = c.trace;
        EXPECT_EQ(vx::App::Get().Run(o), 1) << c.what;
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));  // never replaced by a picture
}

TEST_F(RunFailure, AMissingBootSceneEndsTheRunAtOnceWithAnError) {
    vx::AppOptions o = Options();
    o.firstScene = "NoSuchScene";
    o.seconds = -1;  // it would wait forever for races that cannot come
    o.races = 1;
    EXPECT_EQ(vx::App::Get().Run(o), 1);
}

// A disk that fills during the write: the old picture stays and no partial file is left behind.
TEST_F(RunFailure, AScreenshotOnAFullDiskLeavesNoTruncatedFile) {
    const fs::path shot = dir / "shot.png";
    std::ofstream(shot) << "old picture";
    const std::vector<uint8_t> rgba(256 * 256 * 4, 77);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool ok = vx::Screenshot::WritePng(shot, 256, 256, rgba, error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("whole"), std::string::npos) << error;
    EXPECT_EQ(vxtest::ReadBytes(shot), "old picture");
    EXPECT_FALSE(fs::exists(dir / "shot.png.part"));
    EXPECT_TRUE(vx::Screenshot::WritePng(shot, 256, 256, rgba, error)) << error;
    EXPECT_GT(fs::file_size(shot), 100u);
}

// A stage that cannot be set up (its racer template is gone) would leave a --races run waiting forever.
TEST(RaceStartFailure, ARaceThatCannotStartEndsTheRunWithAnError) {
    vxtest::TempDir dir("vx_race_start");
    fs::copy(VX_SOURCE_ASSET_DIR, dir / "assets", fs::copy_options::recursive);
    fs::remove(dir / "assets/Prefabs/Player.json");
    const vxtest::ProcessRun r = vxtest::RunCommand(
        "VX_ASSET_DIR='" + (dir / "assets").string() + "' timeout 200 '" + VX_EXE +
        "' --headless --autoplay --races 1 --data-dir '" + (dir / "data").string() + "' 2>&1");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("Prefabs/Player"), std::string::npos) << r.out;
}

}  // namespace
