#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/Autopilot.h"
#include "bench/AllocCounter.h"
#include "data/UserData.h"
#include "platform/app/App.h"
#include "platform/app/Frame.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Timers.h"
#include "platform/store/KeyValueStore.h"
#include "race/GameStage.h"
#include "ui/UIManager.h"

namespace {

namespace fs = std::filesystem;

/// A fresh save in a temporary folder with the tutorial done and the level counter at `level`.
void FreshSave(int level) {
    const fs::path dir = fs::temp_directory_path() / "vx_bench_save";
    vx::KeyValueStore::CloseMain();
    fs::remove_all(dir);
    vx::KeyValueStore::OpenMain(dir);
    UserData::ResetForTests();
    UserData::Tutorials(true);
    UserData::latelyLevel(level);
}

void Teardown() {
    GameStage::DestroyStage();
    vx::Engine::Get().Reset();
    vx::Timers::Get().Reset();
    UIManager::Inst = nullptr;
    vx::Time::Reset();
}

// The ranking pass over four racers.
void BM_RankingPass(benchmark::State& state) {
    FreshSave(25);
    UIManager::GetInst();
    GameStage* s = GameStage::Create();
    vx::Frame::Get().Run(1.0 / 60);
    vx::Frame::Get().Run(1.0 / 60);
    const size_t before = vxbench::Allocations();
    int64_t n = 0;
    for (auto _ : state) {
        s->RankingPass();
        ++n;
    }
    state.counters["racers"] = static_cast<double>(s->pList.size());
    state.counters["allocs_per_pass"] =
        static_cast<double>(vxbench::Allocations() - before) / std::max<int64_t>(n, 1);
    Teardown();
}
BENCHMARK(BM_RankingPass);

// Stage creation of the longest level: template load (cached after the first), instantiate, colour, spawn.
void BM_StageCreateLongest(benchmark::State& state) {
    FreshSave(50);
    UIManager::GetInst();
    for (auto _ : state) {
        GameStage::Create();
        vx::Frame::Get().Run(1.0 / 60);  // spawning happens before the stage's first frame
        vx::Frame::Get().Run(1.0 / 60);
    }
    Teardown();
}
BENCHMARK(BM_StageCreateLongest)->Unit(benchmark::kMillisecond);

// One frame of a running race with four racers: game code, animation, physics.
void BM_RaceFrame(benchmark::State& state) {
    FreshSave(25);
    UIManager::GetInst();
    GameStage* s = GameStage::Create();
    for (int i = 0; i < 3; ++i) vx::Frame::Get().Run(1.0 / 60);
    s->StartGame();
    for (int i = 0; i < 120; ++i) vx::Frame::Get().Run(1.0 / 60);
    size_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const size_t before = vxbench::Allocations();
        vx::Frame::Get().Run(1.0 / 60);
        allocs += vxbench::Allocations() - before;
        ++frames;
        if (frames % 1200 == 0) {  // keep the racers on the track: a fresh race every 20 s (not counted)
            state.PauseTiming();
            s = GameStage::Create();
            for (int i = 0; i < 3; ++i) vx::Frame::Get().Run(1.0 / 60);
            s->StartGame();
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / std::max<int64_t>(frames, 1);
    Teardown();
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

// A whole race of level 25, headless, played by the autopilot: the multiple of real time.
void BM_HeadlessRace(benchmark::State& state) {
    double game = 0, wall = 0;
    vx::Autopilot::Install();
    for (auto _ : state) {
        FreshSave(25);
        vx::KeyValueStore::CloseMain();
        vx::AppOptions o;
        o.headless = true;
        o.autoplay = true;
        o.races = 1;
        o.seconds = 600;
        o.dataDir = (fs::temp_directory_path() / "vx_bench_save").string();
        if (const char* t = std::getenv("VX_BENCH_TRACE")) o.trace = t;
        const auto t0 = std::chrono::steady_clock::now();
        vx::App::Get().Run(o);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += vx::Time::GameTime();
        UIManager::Inst = nullptr;
        vx::Time::Reset();
    }
    vx::Autopilot::Uninstall();  // the benchmarks after this one drive their own screens
    state.counters["x_real_time"] = game / wall;
    state.counters["race_seconds"] = game / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeadlessRace)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
