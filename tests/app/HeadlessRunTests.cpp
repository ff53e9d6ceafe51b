/*
 * Runs the app without a window for half a second on a small scene in a temporary folder, then
 * checks exit codes, the trace, the picture and whether an offscreen graphics context existed. The
 * fixture sets up the process-wide asset store, render driver and screen before the run, and its
 * frame hook moves the box and notes the context while frames go by. Tests drive the app through
 * Run, or through Begin, StepFrame and End, with options that differ only in a few fields.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/app/App.h"
#include "platform/app/RenderDriver.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Frame.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "tests/TempDir.h"
#include "tests/TraceReader.h"

namespace {

namespace fs = std::filesystem;

// A scene with a camera, a sky backdrop and a yellow box that jumps to the middle of the view exactly at
// the last frame of a half-second run.
constexpr const char* ShotScene = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Sky", "components": [{"type": "MeshFilter", "shape": "Plane"},
    {"type": "MeshRenderer", "material": {"shader": "Sky",
      "colors": {"_TopColor": [1, 0, 0], "_MidColor": [0, 1, 0], "_BottomColor": [0, 0, 1]}}}]},
  {"name": "Mover", "position": [30, 0, 5], "components": [{"type": "MeshFilter", "shape": "Box"},
    {"type": "MeshRenderer", "material": {"shader": "Unlit", "color": [1, 1, 0]}}]}
]})";

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(_dir / "Scenes");
        std::ofstream(_dir / "Scenes/Shot.json") << ShotScene;
        // Read before SetRoot replaces it, since TearDown needs it to give the shared store its
        // root back.
        _oldRoot = vx::AssetStore::Get().Root();
        vx::AssetStore::Get().SetRoot(_dir);
        vx::AssetStore::Get().ClearCache();
        // With no context left from an earlier test, one seen by the hook or after the run must
        // come from this run.
        vx::RenderDriver::Get().ReleaseOffscreen();
        vx::Screen::SetSize(540, 960);
        _hook = vx::Frame::Get().AddHook(vx::FramePhase::Animation, [this] {
            // The 1e-9 absorbs rounding: thirty steps of 1/60 s may add up to slightly less than
            // 0.5, and the box would then miss the last frame.
            if (vx::SceneObject* m = vx::Engine::Get().Find("Mover"))
                if (vx::Time::RealTime() + 1e-9 >= 0.5) m->GetTransform()->SetPosition({0, 0, 5});
            // Or-ed in, so a context seen in one frame stays on record after the run has released
            // it.
            _sawContext |= vx::RenderDriver::Get().HasOffscreenContext();
        });
    }
    void TearDown() override {
        // The hook captures this, so it must go before the fixture does; a later run would
        // otherwise call into a destroyed object.
        vx::Frame::Get().RemoveHook(_hook);
        vx::AssetStore::Get().SetRoot(_oldRoot);
        vx::AssetStore::Get().ClearCache();
        vx::Time::Reset();
    }
    // Sets neither trace nor screenshot; a test that wants one adds its path. Saves go to the
    // temporary folder.
    vx::AppOptions Options() const {
        vx::AppOptions o;
        o.headless = true;
        o.seconds = 0.5;
        o.firstScene = "Shot";
        o.dataDir = (_dir / "data").string();
        return o;
    }
    vxtest::TempDir _dir{"vx_render_run"};
    fs::path _oldRoot;
    int _hook = 0;
    bool _sawContext = false;
};

TEST_F(HeadlessRun, ScreenshotHoldsTheFrameAtTheLastSecond) {
    vx::AppOptions o = Options();
    o.screenshot = (_dir / "out/shot.png").string();
    ASSERT_EQ(vx::App::Get().Run(o), 0);
    ASSERT_TRUE(fs::exists(o.screenshot));
    vx::AssetStore::Get().SetRoot(_dir);  // read the picture back with the engine's own decoder
    const vx::Texture& t = vx::AssetStore::Get().LoadTexture("out/shot");
    // Both sizes are asserted, not just expected, because px below indexes the pixels by them.
    ASSERT_EQ(t.width, 540);
    ASSERT_EQ(t.height, 960);
    auto px = [&t](int x, int y) {
        // Four bytes a pixel in rows of 540: (270, 480) starts at (480 * 540 + 270) * 4 = 1037880.
        // Alpha is not compared.
        const size_t i = (static_cast<size_t>(y) * 540 + static_cast<size_t>(x)) * 4;
        return glm::ivec3(t.rgba[i], t.rgba[i + 1], t.rgba[i + 2]);
    };
    // Row 0 is the top of the picture, so it shows the sky's top colour and row 959 the bottom
    // one.
    EXPECT_EQ(px(270, 0), glm::ivec3(255, 0, 0));
    EXPECT_EQ(px(10, 959), glm::ivec3(0, 0, 255));
    EXPECT_EQ(px(270, 480), glm::ivec3(255, 255, 0)) << "the box reached the middle in the last frame only";
    EXPECT_FALSE(vx::RenderDriver::Get().HasOffscreenContext()) << "the context goes with the run";
}

// A browser cannot block in a loop: it runs one frame per animation frame. Begin, one StepFrame per frame
// and End make the same run as Run, to the byte of its trace and its picture.
TEST_F(HeadlessRun, FrameByFrameIsTheSameRunAsTheLoop) {
    vx::AppOptions o = Options();
    o.trace = (_dir / "loop.trace").string();
    o.screenshot = (_dir / "loop.png").string();
    ASSERT_EQ(vx::App::Get().Run(o), 0);
    // The second run has to start from the same clock as the first for the two traces to match.
    vx::Time::Reset();

    o.trace = (_dir / "steps.trace").string();
    o.screenshot = (_dir / "steps.png").string();
    vx::App& app = vx::App::Get();
    ASSERT_TRUE(app.Begin(o));
    int frames = 0;
    while (app.StepFrame()) ++frames;
    // Only calls that return true are counted; the call that runs the 30th frame returns false,
    // which leaves 29.
    EXPECT_EQ(frames, 29) << "the 30th frame of half a second at 60 fps ends the run";
    EXPECT_FALSE(app.StepFrame()) << "no frame after a quit rule held";
    EXPECT_EQ(app.End(), 0);
    EXPECT_EQ(vxtest::TraceReader(_dir / "steps.trace").WithoutWallClock(),
              vxtest::TraceReader(_dir / "loop.trace").WithoutWallClock());
    std::ifstream a(_dir / "loop.png", std::ios::binary), b(_dir / "steps.png", std::ios::binary);
    const std::string loopPng{std::istreambuf_iterator<char>(a), {}},
        stepPng{std::istreambuf_iterator<char>(b), {}};
    // Two files that failed to open would both read as empty and compare equal, so one must be
    // shown to hold something.
    EXPECT_FALSE(loopPng.empty());
    EXPECT_EQ(stepPng, loopPng);
}

// A run that cannot boot ends at Begin; End gives its exit code and runs nothing more.
TEST_F(HeadlessRun, FrameByFrameRunThatCannotBootEndsAtBegin) {
    vx::AppOptions o = Options();
    o.firstScene = "NoSuchScene";
    vx::App& app = vx::App::Get();
    EXPECT_FALSE(app.Begin(o));
    EXPECT_FALSE(app.StepFrame());
    EXPECT_EQ(app.End(), 1);
}

TEST_F(HeadlessRun, WithoutScreenshotNoGraphicsContextIsMade) {
    ASSERT_EQ(vx::App::Get().Run(Options()), 0);
    // The check after the run cannot tell by itself, as a context is released when the run ends;
    // the flag covers the frames in between.
    EXPECT_FALSE(_sawContext);
    EXPECT_FALSE(vx::RenderDriver::Get().HasOffscreenContext());
}

}  // namespace
