#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/HeadlessRace.h"
#include "bench/AllocCounter.h"
#include "data/UserData.h"
#include "platform/app/App.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Frame.h"
#include "platform/core/RunState.h"
#include "platform/core/Time.h"
#include "platform/core/Timers.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Input.h"
#include "race/GameStage.h"
#include "ui/UIManager.h"

namespace {

namespace fs = std::filesystem;

/// A fresh save in a temporary folder with the tutorial done and the level counter at `level`.
void FreshSave(int level) {
    FreshSaveAtLevel(fs::temp_directory_path() / "vx_bench_save", level);
    vx::KeyValueStore::OpenMain(fs::temp_directory_path() / "vx_bench_save");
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

// What happened to the racers in one frame, found by comparing them before and after it.
struct RaceEvents {
    int landings = 0, doubleJumps = 0, coins = 0, playerDeaths = 0, rivalDeaths = 0, revivals = 0;
    int Total() const { return landings + doubleJumps + coins + playerDeaths + rivalDeaths + revivals; }
};

struct RacerSnapshot {
    std::vector<BodyState> states;
    int money = 0;
    void Take(const GameStage& s) {
        states.resize(s.pList.size());
        for (size_t i = 0; i < s.pList.size(); ++i)
            states[i] = s.pList[i] ? s.pList[i]->bodyState() : BodyState::Ready;
        money = UserData::Inst().Money();
    }
};

bool InAir(BodyState b) {
    return b == BodyState::Jump || b == BodyState::DoubleJump || b == BodyState::PoleJump;
}

RaceEvents Compare(const RacerSnapshot& was, const RacerSnapshot& now) {
    RaceEvents e;
    for (size_t i = 0; i < was.states.size() && i < now.states.size(); ++i) {
        const BodyState a = was.states[i], b = now.states[i];
        if (a == b) continue;
        if (b == BodyState::Run && InAir(a)) ++e.landings;
        if (b == BodyState::DoubleJump) ++e.doubleJumps;
        if (b == BodyState::Revive) ++(i == 0 ? e.playerDeaths : e.rivalDeaths);
        if (a == BodyState::Revive) ++e.revivals;
    }
    if (now.money == was.money + 1) ++e.coins;  // a vault pass pays more than one coin at once
    return e;
}

// One frame of a running race with four racers: game code, animation, physics. The player's racer is
// tapped on a fixed beat (jumps, double jumps, and deaths where the beat is wrong), so that the race has
// every kind of event; "allocs_per_event_frame" counts the frames where any racer landed, double-jumped,
// took a coin, died or revived, from the race's first frame on (first uses of effects included).
void BM_RaceFrame(benchmark::State& state) {
    FreshSave(static_cast<int>(state.range(0)));
    // Without the app's boot nobody delivers the queued taps: the benchmark joins the input phase itself.
    static const bool s_dispatching = [] {
        vx::Frame::Get().AddHook(vx::FramePhase::Input, [] { vx::Input::Get().Dispatch(); });
        return true;
    }();
    (void)s_dispatching;
    UIManager::GetInst();
    GameStage* s = GameStage::Create();
    for (int i = 0; i < 3; ++i) vx::Frame::Get().Run(1.0 / 60);
    s->StartGame();
    size_t allocs = 0, eventAllocs = 0;
    int64_t frames = 0, eventFrames = 0, raceFrame = 0;
    RaceEvents seen;
    size_t kindAllocs[6] = {};
    int kindFrames[6] = {};
    RacerSnapshot was, now;
    was.Take(*s);
    for (auto _ : state) {
        // Arguments: level, then 1 for the autopilot or 0 for taps on a beat of 0.75 s with a second tap 0.25
        // s later on every third beat (jumps, double jumps and, where the beat is wrong, deaths).
        ++raceFrame;
        if (state.range(1) == 1)
            vx::Autopilot::Step();  // the bot: coins, vaults, few deaths
        else if (raceFrame % 45 == 0 || (raceFrame % 135 == 15))
            vx::Input::Get().QueueTap(vx::Input::Get().screenWidth / 2, vx::Input::Get().screenHeight * 0.6f);
        const size_t before = vxbench::Allocations();
        vx::Frame::Get().Run(1.0 / 60);
        const size_t n = vxbench::Allocations() - before;
        allocs += n;
        ++frames;
        state.PauseTiming();
        now.Take(*s);
        const RaceEvents e = Compare(was, now);
        std::swap(was, now);
        if (e.Total() > 0) {
            eventAllocs += n;
            ++eventFrames;
            const int counts[6] = {e.landings,     e.doubleJumps, e.coins,
                                   e.playerDeaths, e.rivalDeaths, e.revivals};
            for (int k = 0; k < 6; ++k)
                if (counts[k] > 0) {
                    kindAllocs[k] += n;
                    ++kindFrames[k];
                }
            seen.landings += e.landings;
            seen.doubleJumps += e.doubleJumps;
            seen.coins += e.coins;
            seen.playerDeaths += e.playerDeaths;
            seen.rivalDeaths += e.rivalDeaths;
            seen.revivals += e.revivals;
            if (std::getenv("VX_BENCH_EVENTS") && n > 0)
                std::fprintf(stderr,
                             "frame %lld: %zu allocs (land %d dj %d coin %d pdeath %d rdeath %d rev %d)\n",
                             static_cast<long long>(raceFrame), n, e.landings, e.doubleJumps, e.coins,
                             e.playerDeaths, e.rivalDeaths, e.revivals);
        }
        if (frames % 1200 == 0) {  // keep the racers on the track: a fresh race every 20 s (not counted)
            s = GameStage::Create();
            for (int i = 0; i < 3; ++i) vx::Frame::Get().Run(1.0 / 60);
            s->StartGame();
            was.Take(*s);
            raceFrame = 0;
        }
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / std::max<int64_t>(frames, 1);
    state.counters["allocs_per_event_frame"] =
        static_cast<double>(eventAllocs) / std::max<int64_t>(eventFrames, 1);
    state.counters["event_frames"] = static_cast<double>(eventFrames);
    const char* names[6] = {"landing", "double_jump", "coin", "player_death", "rival_death", "revival"};
    for (int k = 0; k < 6; ++k) {
        state.counters[std::string("allocs_") + names[k]] =
            static_cast<double>(kindAllocs[k]) / std::max(kindFrames[k], 1);
        state.counters[std::string("n_") + names[k]] = kindFrames[k];
    }
    Teardown();
}
BENCHMARK(BM_RaceFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3600)
    ->Args({25, 0})
    ->Args({43, 0})
    ->Args({50, 1})
    ->Args({43, 1});

// A whole race of level 25, headless, played by the autopilot: the multiple of real time.
double RaceLevel25(double& gameSeconds) {
    const char* trace = std::getenv("VX_BENCH_TRACE");
    return TimedHeadlessRace(25, gameSeconds, trace ? trace : "");
}

void BM_HeadlessRace(benchmark::State& state) {
    vx::Autopilot::Install();
    // Two races first, untimed: the first races of a process also pay its one-time loading (every sound
    // decoded, the sound library set up, templates read on first use), which the whole-process figure
    // of `--races 1` measures. The timed races are the ones a session plays after them.
    double game = 0, wall = 0, first = 0;
    for (int i = 0; i < 2; ++i) RaceLevel25(first);
    for (auto _ : state) {
        double g = 0;
        wall += RaceLevel25(g);
        game += g;
    }
    vx::Autopilot::Uninstall();  // the benchmarks after this one drive their own screens
    state.counters["x_real_time"] = game / wall;
    state.counters["race_seconds"] = game / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeadlessRace)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
