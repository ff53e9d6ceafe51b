#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/AllocCounter.h"
#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Frame.h"
#include "platform/core/Time.h"
#include "platform/core/Timers.h"

namespace {

struct Spin : vx::Component {
    float angle = 0;
    void OnFrame() override {
        angle += vx::Time::DeltaTime();
        GetTransform()->SetLocalPosition({angle, 0, 0});
    }
};
struct Tick : vx::Component {
    int n = 0;
    void OnFrame() override { ++n; }
};

// One frame of a scene with 1,000 objects, each with two components that have a frame step.
void BM_FrameIdle1000(benchmark::State& state) {
    vx::Engine& e = vx::Engine::Get();
    e.Reset();
    for (int i = 0; i < 1000; ++i) {
        vx::SceneObject* o = e.CreateObject("Obj");
        o->AddComponent<Spin>();
        o->AddComponent<Tick>();
    }
    for (int i = 0; i < 3; ++i) vx::Frame::Get().Run(1.0 / 60);  // warm up: first frames, list compaction
    const size_t before = vxbench::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        vx::Frame::Get().Run(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(vxbench::Allocations() - before) / std::max<int64_t>(frames, 1));
    e.Reset();
}
BENCHMARK(BM_FrameIdle1000)->Unit(benchmark::kMicrosecond);

// Headless runner: boot (first scene loaded) to the end of the first frame.
void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        vx::AppOptions o;
        o.headless = true;
        o.seconds = 0;
        std::string error;
        vx::App& app = vx::App::Get();
        if (!app.Boot(o, error)) state.SkipWithError(error.c_str());
        app.StepHeadless();
        state.PauseTiming();
        app.Shutdown();
        vx::Time::Reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Unit(benchmark::kMillisecond);

// Raising an event with eight handlers, member and free ones with captures too large to sit inline.
void BM_EventRaise(benchmark::State& state) {
    struct Listener {
        int hits = 0;
        void OnHit(int n) { hits += n; }
    };
    Listener listeners[4];
    vx::Event<int> ev;
    for (Listener& l : listeners) ev.Add(&l, &Listener::OnHit);
    double big[4] = {1, 2, 3, 4};
    double total = 0;
    for (int i = 0; i < 4; ++i) ev.Add([&total, big](int n) { total += big[0] * n; });
    vxbench::MeasureSteadyFrames(state, [&] { ev.Raise(1); });
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_EventRaise);

}  // namespace
