#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/AllocCounter.h"
#include "data/UserData.h"
#include "platform/core/Engine.h"
#include "platform/core/Frame.h"
#include "platform/core/RunState.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Timers.h"
#include "platform/render/Screen.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiSystem.h"
#include "ui/QuickHint.h"
#include "ui/TitleView.h"
#include "ui/UIManager.h"
#include "ui/WindowTransition.h"

namespace {

namespace fs = std::filesystem;

// A frame of the screens' motion on a 540 x 960 phone: a window fading and popping in, a closed window's
// look fading out (taken again as each fades) and the title bar's coins flying to its counter while it
// counts up, kept going without end (a new flight as each lands).
// Per frame: the whole frame (the transition's and the coins' steps) and the UI's draw list. The counter
// allocs_per_frame shows that the motion allocates nothing once it runs.
void BM_UiMotionFrame(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "vx_bench_motion_save";
    vx::KeyValueStore::CloseMain();
    fs::remove_all(dir);
    vx::KeyValueStore::OpenMain(dir);
    vx::RunState::StartAfresh();
    vx::Screen::SetSize(540, 960);
    vx::UiSystem& ui = vx::UiSystem::Get();
    ui.Reset();
    UIManager::GetInst();
    TitleView* title = UIManager::OpenWindow<TitleView>();
    QuickHint* hint = UIManager::OpenWindow<QuickHint>();
    WindowTransition* fade = hint->Object()->GetComponent<WindowTransition>();
    fade->kind = WindowTransition::Kind::Pop;
    fade->duration = 1e9f;  // never done: every frame moves it
    int money = 0;
    auto step = [&] {
        if (title->CoinsInFlight() == 0) {
            title->FlyCoins({270.f, 700.f}, 200);
            if (state.range(0)) UserData::Inst().Money(money += 200);
        }
        if (ui.FadingOut() == 0) ui.FadeOut(title->GetTransform(), BaseView::CloseFadeTime);
        vx::Frame::Get().Run(1.0 / 60);
        benchmark::DoNotOptimize(ui.Build().Vertices().data());
    };
    for (int i = 0; i < 600; ++i) step();  // every digit's glyph in the atlas, buffers at full size
    vxbench::MeasureSteadyFrames(state, step);
    state.counters["coins_in_flight"] = double(title->CoinsInFlight());
    state.counters["fading_out"] = double(ui.FadingOut());
    ui.Reset();
    vx::Engine::Get().Reset();
    vx::Timers::Get().Reset();
    UIManager::Inst = nullptr;
    vx::Time::Reset();
}
// Arg 0: the coins fly without a change of the saved coins; arg 1: each flight comes with its change (the
// counter counts up, and the change starts the counter's pulse tween, which allocates once).
BENCHMARK(BM_UiMotionFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
