// The browser build's entry: the page's parameters arrive as the command line's arguments (web/index.html
// turns ?autoplay=1&seed=3 into --autoplay --seed 3); `--bench` runs the page's race benchmark instead.
#include <emscripten/emscripten.h>
#include <emscripten/heap.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/Autopilot.h"
#include "data/UserData.h"
#include "platform/app/App.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/store/KeyValueStore.h"
#include "platform/web/WebPage.h"
#include "ui/UIManager.h"

// app/main.cpp, the desktop's command line, built under this name (web/Web.cmake).
int VxCommandLine(int argc, char** argv);

namespace {

namespace fs = std::filesystem;

// The desktop's BM_HeadlessRace in the page: two untimed races of level 25 played headless by the
// autopilot, then three timed ones; the figure is game time over wall time. Each race runs in its own
// turn of the page's event loop, so the page stays alive between races.
struct Bench {
    int race = 0;
    double game = 0, wall = 0;
};
constexpr int UntimedRaces = 2, TimedRaces = 3;

double RaceLevel25(double& gameSeconds) {
    const fs::path dir = fs::temp_directory_path() / "vx_bench_save";
    vx::KeyValueStore::CloseMain();
    std::error_code ec;
    fs::remove_all(dir, ec);
    vx::KeyValueStore::OpenMain(dir);
    UserData::ResetForTests();
    UserData::Tutorials(true);
    UserData::latelyLevel(25);
    vx::KeyValueStore::CloseMain();
    vx::AppOptions o;
    o.headless = true;
    o.autoplay = true;
    o.races = 1;
    o.seconds = 600;
    o.dataDir = dir.string();
    vx::Time::Reset();
    const auto t0 = std::chrono::steady_clock::now();
    vx::App::Get().Run(o);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    gameSeconds = vx::Time::GameTime();
    UIManager::Inst = nullptr;
    vx::Time::Reset();
    return wall;
}

void BenchStep(void* arg) {
    auto* b = static_cast<Bench*>(arg);
    double game = 0;
    const double wall = RaceLevel25(game);
    if (b->race >= UntimedRaces) {
        b->game += game;
        b->wall += wall;
    }
    if (++b->race < UntimedRaces + TimedRaces) {
        emscripten_async_call(BenchStep, b, 0);
        return;
    }
    vx::Autopilot::Uninstall();
    const double x = b->wall > 0 ? b->game / b->wall : 0;
    const std::string json = "{\"x_real_time\":" + std::to_string(x) +
                             ",\"race_seconds\":" + std::to_string(b->game / TimedRaces) +
                             ",\"wall_seconds\":" + std::to_string(b->wall) +
                             ",\"heap_bytes\":" + std::to_string(emscripten_get_heap_size()) + "}";
    vx::Log::Info("bench: headless race {:.2f}x real time ({:.1f} s of race in {:.2f} s)", x, b->game,
                  b->wall);
    vx::WebPage::BenchDone(json);
    delete b;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bench") == 0) {
            vx::Autopilot::Install();
            emscripten_async_call(BenchStep, new Bench, 0);
            return 0;  // the page lives on; the benchmark reports through its hook
        }
    }
    // A windowed run never comes back here (the browser drives its frames); a headless one does.
    const int code = VxCommandLine(argc, argv);
    vx::WebPage::PersistSaves();
    vx::WebPage::Quit(code);
    return code;
}
