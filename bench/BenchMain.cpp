/*
 * Runs the registered benchmarks with the console log off.
 */
#include <benchmark/benchmark.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    vx::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken its own flags out of argv, so leftovers end the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
