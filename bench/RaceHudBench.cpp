#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "bench/AllocCounter.h"
#include "data/UserData.h"
#include "platform/core/Engine.h"
#include "platform/core/Frame.h"
#include "platform/core/RunState.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Timers.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiSystem.h"
#include "race/GameStage.h"
#include "ui/GameUIView.h"
#include "ui/UIManager.h"

namespace {

namespace fs = std::filesystem;

// One HUD frame of a four-racer race on a 540 x 960 phone: the three rivals' tags follow their racers
// (the camera follows the player), every rank and the distance change every frame. Per frame: the HUD's
// physics-step placement and frame update, then the UI's layout and draw list.
void BM_RaceHudFrame(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "vx_bench_hud_save";
    vx::KeyValueStore::CloseMain();
    fs::remove_all(dir);
    vx::KeyValueStore::OpenMain(dir);
    vx::RunState::StartAfresh();
    UserData::Tutorials(true);
    UserData::latelyLevel(25);
    vx::Screen::SetSize(540, 960);
    vx::UiSystem& ui = vx::UiSystem::Get();
    ui.Reset();
    UIManager::GetInst();
    GameStage* stage = GameStage::Create();
    for (int i = 0; i < 3; ++i) vx::Frame::Get().Run(1.0 / 60);
    vx::SceneObject* camObj = vx::Engine::Get().CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->AddComponent<vx::Camera>();
    GameUIView* hud = UIManager::OpenWindow<GameUIView>();
    vx::Frame::Get().Run(1.0 / 60);  // the HUD's first frame makes the tags

    const auto& racers = stage->pList;
    const glm::vec3 start = racers[0]->GetTransform()->Position();
    int frame = 0;
    auto step = [&] {
        ++frame;
        const float z = start.z + float(frame % 600) * 0.25f;
        for (size_t i = 0; i < racers.size(); ++i) {
            Protagonist* p = racers[i].Get();
            const float lead = float((frame / 7 + int(i) * 5) % 9) * 0.4f;
            p->GetTransform()->SetPosition({-2.4f + 1.6f * float(i), 0.05f, z + lead});
            p->Data().rank = int((size_t(frame) + i) % racers.size()) + 1;
        }
        camObj->GetTransform()->SetPosition({0.f, 3.f, z - 10.f});
        hud->OnLateFrame();
        hud->OnFrame();
        const vx::UiDrawList& list = ui.Build();
        benchmark::DoNotOptimize(list.Vertices().data());
    };
    for (int i = 0; i < 2000; ++i) step();  // every glyph in the atlas, every rank's suffix looked up
    const size_t before = vxbench::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(vxbench::Allocations() - before) /
                           static_cast<double>(std::max<int64_t>(frames, 1)));
    state.counters["tags"] = double(hud->playerNames.size());
    state.counters["graphics"] = double(ui.GraphicCount());
    GameStage::DestroyStage();
    ui.Reset();
    vx::Engine::Get().Reset();
    vx::Timers::Get().Reset();
    UIManager::Inst = nullptr;
    vx::Time::Reset();
}
BENCHMARK(BM_RaceHudFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
