// The shop's previews on a 540 x 960 phone: 18 live previews (9 poles on the page in view, 9 skins on the
// page scrolled away and masked out), as PreviewGrid builds them. BM_PreviewFrame draws offscreen on the
// software rasterizer: a frame step (the skins' animations), the render phase with the UI over it, and
// waiting for the rasterizer; it reports the median frame, the CPU time of the render call, the cameras
// drawn and skipped, and heap allocations per steady frame. BM_PreviewFrameHeadless is the same scene with
// no device: the frame step and the render phase's choice of cameras only. With VX_PREVIEW_BENCH_SHOT=FILE
// the last frame is written as PNG.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/PreviewGrid.h"
#include "platform/app/RenderDriver.h"
#include "platform/app/Screenshot.h"
#include "platform/core/Engine.h"
#include "platform/core/Frame.h"
#include "platform/core/Time.h"
#include "platform/core/Timers.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiSystem.h"

namespace {

constexpr int Width = 540, Height = 960;
constexpr float Dt = 1.f / 60.f;

void Fresh() {
    vx::Engine::Get().Reset();
    vx::Timers::Get().Reset();
    vx::Time::Reset();
    vx::UiSystem::Get().Reset();
    vx::RenderTexture::ReleaseAllTemporaries();
    vx::RenderSettings::Reset();
    vx::Screen::SetSize(Width, Height);
}

void BM_PreviewFrame(benchmark::State& state) {
    Fresh();
    std::string error;
    if (!vx::RenderDriver::Get().PrepareOffscreen(Width, Height, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    vx::SceneRenderer& renderer = vx::SceneRenderer::Get();
    const uint32_t fb = vx::RenderDriver::Get().OffscreenFramebuffer();
    vxbench::PreviewGrid grid;
    grid.Build();
    auto frame = [&] {
        vx::Frame::Get().Run(Dt);
        renderer.Render(fb, Width, Height);
        renderer.Finish();
    };
    for (int i = 0; i < 60; ++i) frame();  // warm up: shaders, device textures, buffers
    if (renderer.Stats().cameras != 9 || renderer.Stats().camerasSkipped != 9) {
        state.SkipWithError("expected the 9 previews in view to draw and the 9 masked ones to skip");
        return;
    }
    const size_t before = vxbench::Allocations();
    constexpr int Probe = 120;
    for (int i = 0; i < Probe; ++i) frame();
    const double allocs = static_cast<double>(vxbench::Allocations() - before) / Probe;

    std::vector<double> ms, cpu;
    ms.reserve(1 << 16);
    cpu.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        cpu.push_back(renderer.Stats().cpuMs);
    }
    auto median = [](std::vector<double>& v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["median_ms"] = median(ms);
    state.counters["cpu_render_ms"] = median(cpu);
    state.counters["cameras"] = renderer.Stats().cameras;
    state.counters["cameras_skipped"] = renderer.Stats().camerasSkipped;
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    state.counters["allocs_per_frame"] = allocs;
    if (const char* shot = std::getenv("VX_PREVIEW_BENCH_SHOT"); shot && *shot) {
        std::vector<uint8_t> rgba;
        renderer.ReadPixels(fb, Width, Height, rgba);
        std::string err;
        if (!vx::Screenshot::WritePng(shot, Width, Height, rgba, err)) state.SkipWithError(err.c_str());
    }
    Fresh();
    vx::RenderDriver::Get().ReleaseOffscreen();
}

BENCHMARK(BM_PreviewFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_PreviewFrameHeadless(benchmark::State& state) {
    Fresh();
    vxbench::PreviewGrid grid;
    grid.Build();
    vx::SceneRenderer& renderer = vx::SceneRenderer::Get();
    int drawn = 0;
    auto frame = [&] {
        vx::Frame::Get().Run(Dt);
        drawn = static_cast<int>(renderer.PlanFrame().size());
    };
    for (int i = 0; i < 60; ++i) frame();
    vxbench::MeasureSteadyFrames(state, frame);
    state.counters["cameras"] = drawn;
    state.counters["cameras_skipped"] = renderer.SkippedCameras();
    int onDevice = 0;  // without a context no preview texture may reach a device
    for (const vxbench::PreviewGrid::Cell& c : grid.cells)
        if (const vx::RenderTexture* t = c.image->renderTexture.Get(); t && t->gpu.resource) ++onDevice;
    state.counters["textures_on_device"] = onDevice;
    Fresh();
}

BENCHMARK(BM_PreviewFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
