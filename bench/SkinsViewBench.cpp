#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/AllocCounter.h"
#include "data/UserData.h"
#include "platform/core/Engine.h"
#include "platform/core/Frame.h"
#include "platform/core/RunState.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Timers.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiSystem.h"
#include "race/GameStage.h"
#include "ui/HomeView.h"
#include "ui/PageScroll.h"
#include "ui/RenderWeaponView.h"
#include "ui/SkinsView.h"
#include "ui/UIManager.h"

namespace {

namespace fs = std::filesystem;
constexpr double Dt = 1.0 / 60;

/// The home screen with its stage on a 540 x 960 phone and a fresh save with a few items owned.
void OpenHome() {
    const fs::path dir = fs::temp_directory_path() / "vx_bench_shop_save";
    vx::KeyValueStore::CloseMain();
    fs::remove_all(dir);
    vx::KeyValueStore::OpenMain(dir);
    vx::RunState::StartAfresh();
    UserData::Tutorials(true);
    UserData::Inst().Money(5000);
    UserData::BuyGoodsAndUse("104");
    UserData::BuyGoodsAndUse("206");
    vx::Screen::SetSize(540, 960);
    vx::UiSystem::Get().Reset();
    UIManager::GetInst();
    UIManager::OpenWindow<HomeView>();
    for (int i = 0; i < 3; ++i) vx::Frame::Get().Run(Dt);
}

void TearDown() {
    GameStage::DestroyStage();
    vx::UiSystem::Get().Reset();
    vx::Engine::Get().Reset();
    vx::Timers::Get().Reset();
    UIManager::Inst = nullptr;
    vx::Time::Reset();
    vx::RenderTexture::ReleaseAllTemporaries();
}

/// One frame of our own work with the shop open over the home screen: every frame phase (paging, the
/// preview models' animations, the stage behind) and the render plan, which lays out and builds the UI and
/// picks the preview cameras that draw (the GPU's drawing itself is not included). Argument: the page shown;
/// on page 1 the nine pole previews are scrolled away and their cameras must be left out.
void BM_SkinsScreenFrame(benchmark::State& state) {
    OpenHome();
    SkinsView* shop = UIManager::OpenWindow<SkinsView>();
    const int page = static_cast<int>(state.range(0));
    shop->pageScroll->pageTo(page);
    vx::SceneRenderer& renderer = vx::SceneRenderer::Get();
    auto frame = [&] {
        vx::Frame::Get().Run(Dt);
        const auto cameras = renderer.PlanFrame();
        benchmark::DoNotOptimize(cameras.data());
    };
    for (int i = 0; i < 120; ++i) frame();  // the page easing is over, every pose and glyph seen
    vxbench::MeasureSteadyFrames(state, frame);
    std::vector<RenderWeaponView*> previews;
    for (const auto& root : vx::Engine::Get().Roots()) root->GetComponentsInChildren(previews);
    state.counters["previews"] = double(previews.size());
    state.counters["cameras_drawn"] = double(renderer.PlanFrame().size());
    state.counters["cameras_skipped"] = double(renderer.SkippedCameras());
    state.counters["graphics"] = double(vx::UiSystem::Get().GraphicCount());
    TearDown();
}
BENCHMARK(BM_SkinsScreenFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

/// Opening the shop from the home screen: the window, both grids with the nine pole previews and the
/// large preview, up to and including its first frame. The closing that follows is not timed. The first
/// opening of the run, which also reads the templates and models from disk, is the counter "first_ms".
void BM_SkinsScreenOpen(benchmark::State& state) {
    OpenHome();
    vx::SceneRenderer& renderer = vx::SceneRenderer::Get();
    const auto t0 = std::chrono::steady_clock::now();
    UIManager::OpenWindow<SkinsView>();
    vx::Frame::Get().Run(Dt);
    benchmark::DoNotOptimize(renderer.PlanFrame().data());
    const double coldMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    UIManager::GetInst()->CloseOpenedWindow<SkinsView>();
    vx::Frame::Get().Run(Dt);
    for (auto _ : state) {
        SkinsView* shop = UIManager::OpenWindow<SkinsView>();
        vx::Frame::Get().Run(Dt);
        benchmark::DoNotOptimize(renderer.PlanFrame().data());
        state.PauseTiming();
        shop->Close();
        vx::Frame::Get().Run(Dt);
        state.ResumeTiming();
    }
    state.counters["first_ms"] = coldMs;
    state.counters["textures_in_use_after"] = double(vx::RenderTexture::TemporaryInUse());
    TearDown();
}
BENCHMARK(BM_SkinsScreenOpen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
