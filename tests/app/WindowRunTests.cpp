#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestPaths.h"
#include "platform/assets/AssetStore.h"
#include "tests/ProcessRun.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The game with its window, on SDL's offscreen video driver (no display needed): frames run with real
// time, --seconds ends the run, and --screenshot saves the window's own frame.
TEST(WindowRun, OpensRunsForItsSecondsAndSavesTheWindowFrame) {
    const vxtest::TempDir dir("vx_render_window");
    fs::create_directories(dir / "assets/Scenes");
    std::ofstream(dir / "assets/Scenes/Boot.json") << R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": [0, 1, 0, 1]}]},
      {"name": "Box", "position": [0, 0, 5], "components": [{"type": "MeshFilter"},
        {"type": "MeshRenderer", "material": {"shader": "Unlit", "color": [1, 0, 1]}}]}]})";
    // Joining stderr to stdout lets the log searches below find a message from either stream.
    const std::string cmd = "SDL_VIDEODRIVER=offscreen VX_ASSET_DIR=" + (dir / "assets").string() +
                            " " VX_EXE + " --seconds 0.5 --screenshot " + (dir / "assets/shot.png").string() +
                            " --data-dir " + (dir / "data").string() + " 2>&1";
    const vxtest::ProcessRun run = vxtest::RunCommand(cmd);
    const int rc = run.code;
    const std::string& log = run.out;
    // The skip comes before the exit code check, so a machine without the driver skips the test
    // instead of failing it.
    if (log.find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no offscreen video driver: " << log;
    ASSERT_EQ(rc, 0) << log;
    EXPECT_NE(log.find("first frame shown after"), std::string::npos) << log;
    ASSERT_TRUE(fs::exists(dir / "assets/shot.png")) << log;
    const fs::path oldRoot = vx::AssetStore::Get().Root();
    vx::AssetStore::Get().SetRoot(dir / "assets");
    const vx::Texture& t = vx::AssetStore::Get().LoadTexture("shot");
    EXPECT_EQ(t.width, 540);
    EXPECT_EQ(t.height, 960);
    auto px = [&t](int x, int y) {
        // Four bytes per pixel, row after row: with a width of 540, px(5, 5) starts at (5 * 540 +
        // 5) * 4 = 10820.
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4;
        return glm::ivec3(t.rgba[i], t.rgba[i + 1], t.rgba[i + 2]);
    };
    EXPECT_EQ(px(5, 5), glm::ivec3(0, 255, 0));
    // The centre of 540x960 falls on the box straight ahead of the camera, while the corner above
    // shows the background.
    EXPECT_EQ(px(270, 480), glm::ivec3(255, 0, 255));
    // The store is shared by the whole process, so the root is put back and the cache emptied,
    // after the last use of t.
    vx::AssetStore::Get().SetRoot(oldRoot);
    vx::AssetStore::Get().ClearCache();
}

}  // namespace

namespace {

// SDL and the display, input and sound libraries it brings are loaded by the first window only: a
// headless run starts without them. The loader's own record of the files it opens tells.
TEST(WindowRun, OnlyAWindowLoadsSdl) {
    const vxtest::TempDir dir("vx_window_libs");
    const std::string run = "LD_DEBUG=files " VX_EXE " --seconds 0.2 --data-dir " + (dir / "data").string();
    const vxtest::ProcessRun headless = vxtest::RunCommand(run + " --headless 2>&1");
    ASSERT_EQ(headless.code, 0) << headless.out.substr(0, 2000);
    ASSERT_NE(headless.out.find("file=libstdc++"), std::string::npos) << "no loader record to read";
    EXPECT_EQ(headless.out.find("libSDL2"), std::string::npos);
    const vxtest::ProcessRun window = vxtest::RunCommand("SDL_VIDEODRIVER=offscreen " + run + " 2>&1");
    if (window.out.find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no offscreen video driver";
    EXPECT_EQ(window.code, 0);
    EXPECT_NE(window.out.find("libSDL2"), std::string::npos);
}

}  // namespace
