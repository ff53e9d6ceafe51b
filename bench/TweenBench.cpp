/*
 * Times one update of 10,000 endless tweens, first on plain floats and vectors, then on the
 * transforms of scene objects. Each benchmark empties the shared tween manager, fills it, and
 * passes a fixed 1/60 s update to a helper that times it and reports heap allocations per frame.
 * The manager is emptied again at the end, so no tween outlives the data it writes to.
 */
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <vector>

#include "bench/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace {

constexpr float Frame = 1.f / 60.f;

// The allocation count is taken after the warm-up, so start-up costs stay out of the average. The
// divisor is at least 1, which avoids dividing by zero.
template <class F>
void MeasureFrames(benchmark::State& state, F&& frame) {
    for (int i = 0; i < 3; ++i) frame();  // warm up: every tween started, values captured
    const size_t before = vxbench::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(vxbench::Allocations() - before) / std::max<int64_t>(frames, 1));
}

// One frame update of 10,000 live tweens: 5,000 floats and 5,000 3D vectors through getters and setters,
// endless yoyo loops of different lengths and easings.
void BM_Tweens10k(benchmark::State& state) {
    vx::TweenManager& m = vx::TweenManager::Get();
    m.KillAll();
    std::vector<float> floats(5000, 0.f);
    std::vector<glm::vec3> vectors(5000, glm::vec3(0.f));
    for (int i = 0; i < 5000; ++i) {
        // The lambdas keep raw pointers into the vectors, so both have their full size beforehand;
        // growing one here would leave earlier pointers dangling.
        float* f = &floats[static_cast<size_t>(i)];
        glm::vec3* v = &vectors[static_cast<size_t>(i)];
        // Durations run from 1 to 2.5 s, so the loops turn round on different frames; i = 3 gives
        // 1.75 s.
        const float duration = 1.f + static_cast<float>(i % 7) * 0.25f;
        const auto ease = static_cast<vx::Ease>(i % static_cast<int>(vx::Ease::Count));
        vx::Tweens::Float([f] { return *f; }, [f](float x) { *f = x; }, 10.f, duration)
            .SetEase(ease)
            .SetLoops(-1, vx::LoopType::Yoyo);
        vx::Tweens::Vec3([v] { return *v; }, [v](const glm::vec3& x) { *v = x; }, glm::vec3(1, 2, 3),
                         duration)
            .SetEase(ease)
            .SetLoops(-1, vx::LoopType::Yoyo)
            .SetRealTime(i % 2 == 0);
    }
    MeasureFrames(state, [&] { m.Update(Frame, Frame); });
    state.counters["tweens"] = static_cast<double>(m.Count());
    benchmark::DoNotOptimize(floats.data());
    benchmark::DoNotOptimize(vectors.data());
    m.KillAll();
}
BENCHMARK(BM_Tweens10k)->Unit(benchmark::kMicrosecond);

// One frame update of 10,000 local-move tweens on scene objects (the transform writes included).
void BM_TweenLocalMoves10k(benchmark::State& state) {
    vx::TweenManager& m = vx::TweenManager::Get();
    vx::Engine& e = vx::Engine::Get();
    m.KillAll();
    e.Reset();
    for (int i = 0; i < 10000; ++i) {
        vx::SceneObject* o = e.CreateObject("Mover");
        vx::Tweens::LocalMove(o->GetTransform(), glm::vec3(0, 0, 5), 1.f + static_cast<float>(i % 5) * 0.5f)
            .SetLoops(-1, vx::LoopType::Yoyo);
    }
    MeasureFrames(state, [&] { m.Update(Frame, Frame); });
    // The tweens go first, then the objects whose transforms they move.
    m.KillAll();
    e.Reset();
}
BENCHMARK(BM_TweenLocalMoves10k)->Unit(benchmark::kMicrosecond);

}  // namespace
