#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app/App.h"
#include "platform/app/Window.h"
#include "platform/app/WindowBackend.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Screen.h"
#include "tests/TempDir.h"
#include "tests/TraceReader.h"

namespace {

namespace fs = std::filesystem;

// A platform as a backend sees it: a surface (an offscreen context stands in for the window's), a
// script of events by poll, and a count of the frames shown.
class ScriptedBackend final : public vx::WindowBackend {
public:
    bool Open(int width, int height, std::string& error) override {
        opened = {width, height};
        if (refuse) {
            error = "no display here";
            return false;
        }
        return _context.Create(width, height, error);
    }
    void PollEvents(vx::WindowEvents& events) override {
        ++polls;
        if (polls == resizeAt) {
            surface = {720, 1280, 2.f, {0, 88, 0, 68}};
            events.Resized();
        }
        if (polls == closeAt) events.Closed();
    }
    void Present() override { ++presented; }
    void WaitForEvent(int) override {}
    vx::WindowSurface Surface() const override { return surface; }
    bool IsFullscreen() const override { return false; }
    void SetFullscreen(bool) override {}
    void Close() override {
        ++closed;
        _context.Destroy();
    }

    bool refuse = false;
    int resizeAt = 3, closeAt = 6;
    vx::WindowSurface surface{540, 960, 1.f, {0, 44, 0, 34}};
    std::pair<int, int> opened{0, 0};
    int polls = 0, presented = 0, closed = 0;

private:
    vx::OffscreenContext _context;
};

class WindowDriver : public ::testing::Test {
protected:
    void SetUp() override {
        // A window plays through the speakers: here the audio library's silent output, not a sound card.
        setenv("ALSOFT_DRIVERS", "null", 0);
        std::string error;
        vx::OffscreenContext probe;
        if (!probe.Create(64, 64, error)) GTEST_SKIP() << "no offscreen context: " << error;
        probe.Destroy();
        fs::create_directories(_dir / "Scenes");
        std::ofstream(_dir / "Scenes/Boot.json")
            << R"({"objects": [{"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})";
        _oldRoot = vx::AssetStore::Get().Root();
        vx::AssetStore::Get().SetRoot(_dir);
        vx::AssetStore::Get().ClearCache();
        auto backend = std::make_unique<ScriptedBackend>();
        _backend = backend.get();
        vx::Window::Get().SetBackend(std::move(backend));
    }
    void TearDown() override {
        if (!_backend) return;
        vx::Window::Get().SetBackend(vx::MakeWindowBackend());
        vx::AssetStore::Get().SetRoot(_oldRoot);
        vx::AssetStore::Get().ClearCache();
        vx::Screen::SetSize(540, 960);
        vx::Screen::SetSafeInsets(0, 0, 0, 0);
        vx::Time::Reset();
    }
    vx::AppOptions Options() const {
        vx::AppOptions o;
        o.width = 600;
        o.height = 1000;
        o.trace = (_dir / "run.trace").string();
        o.dataDir = (_dir / "data").string();
        return o;
    }
    vxtest::TempDir _dir{"vx_window_driver"};
    fs::path _oldRoot;
    ScriptedBackend* _backend = nullptr;
};

// The engine's window over any backend: it opens at the asked size, takes the surface's size, pixel
// density and safe area at open and at each resize, shows each frame once, and the player closing the
// window ends the run as "closed".
TEST_F(WindowDriver, FollowsTheBackendsSurfaceAndEndsWhenItCloses) {
    vx::App& app = vx::App::Get();
    ASSERT_TRUE(app.Begin(Options()));
    EXPECT_EQ(_backend->opened, (std::pair<int, int>{600, 1000}));
    EXPECT_EQ(vx::Screen::Width(), 540);
    EXPECT_EQ(vx::Screen::SafeTop(), 44);
    EXPECT_EQ(vx::Screen::SafeBottom(), 34);
    int steps = 0;
    while (app.StepFrame()) {
        ++steps;
        if (steps == 3) {
            EXPECT_EQ(vx::Screen::Width(), 720);
            EXPECT_EQ(vx::Screen::Height(), 1280);
            EXPECT_FLOAT_EQ(vx::Screen::DpiScale(), 2.f);
            EXPECT_EQ(vx::Screen::SafeTop(), 88);
            EXPECT_EQ(vx::Screen::SafeBottom(), 68);
        }
    }
    EXPECT_EQ(steps, 5) << "the sixth turn's events closed the window before its frame";
    EXPECT_EQ(_backend->presented, 5);
    EXPECT_EQ(_backend->closed, 0) << "the window stays open until End";
    EXPECT_EQ(app.End(), 0);
    EXPECT_EQ(_backend->closed, 1);
    const auto quits = vxtest::TraceReader(_dir / "run.trace").Of("quit");
    ASSERT_EQ(quits.size(), 1u);
    EXPECT_EQ(quits[0]["reason"], "closed");
}

// A platform without a window: the run says why, closes nothing it did not open and exits 1.
TEST_F(WindowDriver, ABackendThatCannotOpenFailsTheRun) {
    _backend->refuse = true;
    vx::LogCapture log;
    EXPECT_EQ(vx::App::Get().Run(Options()), 1);
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "cannot open a window: no display here"), 1);
    EXPECT_EQ(_backend->presented, 0);
    EXPECT_EQ(_backend->closed, 0);
}

}  // namespace
