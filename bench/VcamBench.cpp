#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "bench/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/vcam/CameraBlender.h"
#include "platform/vcam/VirtualCamera.h"

namespace {

// The camera's share of one race frame: an overview camera aiming at a running racer, a damped chase camera
// following it, and the blender on the main camera, with the live camera swapped every second so that
// half the frames blend.
void BM_CameraRigLateStep(benchmark::State& state) {
    vx::Engine& e = vx::Engine::Get();
    e.Reset();
    vx::Time::Reset();
    vx::SceneObject* racer = e.CreateObject("Racer");
    vx::SceneObject* main = e.CreateObject("Main Camera");
    main->SetTag("MainCamera");
    auto* camera = main->AddComponent<vx::Camera>();
    auto* blender = main->AddComponent<vx::CameraBlender>();
    blender->blendTime = 0.5f;
    auto* overview = e.CreateObject("Overview")->AddComponent<vx::VirtualCamera>();
    overview->priority = 2;
    overview->lookAt = racer->GetTransform();
    overview->lookAtDamping = 0.6f;
    auto* follow = e.CreateObject("Follow")->AddComponent<vx::VirtualCamera>();
    follow->priority = 1;
    follow->follow = racer->GetTransform();
    follow->followOffset = {0.8f, 6.f, -9.5f};
    follow->followDamping = {0.f, 0.4f, 0.05f};
    int frame = 0;
    auto step = [&] {
        ++frame;
        vx::Time::BeginFrame(1.0 / 60);
        racer->GetTransform()->SetPosition(
            {-0.8f, std::max(0.f, std::sin(frame * 0.05f)) * 3.f, frame * 0.15f});
        if (frame % 60 == 0) follow->priority = follow->priority == 1 ? 3 : 1;
        blender->OnLateFrame();
    };
    for (int i = 0; i < 120; ++i) step();
    vxbench::MeasureSteadyFrames(state, step);
    benchmark::DoNotOptimize(camera->fieldOfView);
    e.Reset();
    vx::Time::Reset();
}
BENCHMARK(BM_CameraRigLateStep)->Unit(benchmark::kNanosecond);

}  // namespace
