#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace vxbench {

/// Heap allocations made by this process since start (the benchmark program replaces operator new).
std::size_t Allocations();

/// Runs `frame` once per benchmark iteration and reports the heap allocations per frame as the counter
/// "allocs_per_frame" (warm up before calling: only steady frames are counted).
template <class F>
void MeasureSteadyFrames(benchmark::State& state, F&& frame) {
    const std::size_t before = Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(Allocations() - before) / static_cast<double>(std::max<int64_t>(frames, 1)));
}

}  // namespace vxbench
