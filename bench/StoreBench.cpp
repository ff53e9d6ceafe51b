// Saved-progress store: one write (WAL journal, normal sync) and one durable flush, on a real file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/store/KeyValueStore.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A store file in a fresh folder under the temporary folder (a real disk, not memory).
class BenchStore {
public:
    explicit BenchStore(const char* name) {
        _dir =
            fs::temp_directory_path() / ("vx-bench-" + std::string(name) + "-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(_dir, ec);
        fs::create_directories(_dir);
        store.Open(_dir / vx::KeyValueStore::FileName);
        // The keys of a played-in save, so that writes land in a realistic table.
        for (int i = 0; i < 40; ++i) store.SetInt("GoodsName_" + std::to_string(100 + i), 1);
        store.SetString("UsedSkinKey", "201");
        store.Save();
    }
    ~BenchStore() {
        store.Close();
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    vx::KeyValueStore store;

private:
    fs::path _dir;
};

// Median and 99th percentile of per-call times, in microseconds, as counters.
void ReportPercentiles(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_StoreWriteInt(benchmark::State& state) {
    BenchStore b("write");
    std::vector<double> us;
    us.reserve(1 << 20);
    int value = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool ok = b.store.SetInt("Money", ++value);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(ok);
        if (us.size() < us.capacity())
            us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    if (!b.store.Persistent()) state.SkipWithError("the store stopped writing to its file");
    ReportPercentiles(state, us);
}
BENCHMARK(BM_StoreWriteInt)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StoreSave(benchmark::State& state) {
    BenchStore b("save");
    std::vector<double> us;
    us.reserve(1 << 16);
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.store.SetInt("Money", ++value);  // something for the flush to carry
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const bool ok = b.store.Save();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(ok);
        if (!ok) {
            state.SkipWithError("Save failed");
            break;
        }
        if (us.size() < us.capacity())
            us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    ReportPercentiles(state, us);
}
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
