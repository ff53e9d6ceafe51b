#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "bench/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {

/// A window's worth of labels on a 1080 x 1920 canvas: `count` labels of about twenty characters, every
/// other one with an outline, as the result screen has.
std::vector<vx::Text*> MakeLabels(int count) {
    vx::Engine& e = vx::Engine::Get();
    e.Reset();
    vx::UiSystem::Get().Reset();
    vx::Screen::SetSize(540, 960);
    vx::SceneObject* root = e.CreateObject("UI");
    root->AddComponent<vx::RectTransform>();
    root->AddComponent<vx::Canvas>();
    std::vector<vx::Text*> labels;
    for (int i = 0; i < count; ++i) {
        vx::SceneObject* o = e.CreateObject("Label", root->GetTransform());
        auto* rt = o->AddComponent<vx::RectTransform>();
        rt->sizeDelta = {800.f, 90.f};
        rt->anchoredPosition = {0.f, 900.f - 90.f * float(i)};
        auto* t = o->AddComponent<vx::Text>();
        t->text = "Reach the finish " + std::to_string(i);
        t->fontSize = 56;
        t->alignment = vx::TextAnchor::MiddleCenter;
        if (i % 2) t->effect = vx::TextEffect::Outline;
        labels.push_back(t);
    }
    return labels;
}

void Report(benchmark::State& state, size_t before, int64_t frames) {
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(vxbench::Allocations() - before) /
                           static_cast<double>(std::max<int64_t>(frames, 1)));
}

// The text share of a steady UI frame: the draw list of 20 unchanged labels (placed by one UI layout).
void BM_TextSteadyFrame(benchmark::State& state) {
    const std::vector<vx::Text*> labels = MakeLabels(20);
    vx::UiSystem::Get().Build();
    vx::UiDrawList list;
    auto frame = [&] {
        list.Clear();
        for (vx::Text* t : labels) t->Populate(list, *t->GetComponent<vx::RectTransform>(), 1.f);
    };
    frame();
    const size_t before = vxbench::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(list.Vertices().data());
        ++frames;
    }
    Report(state, before, frames);
    state.counters["quads"] = benchmark::Counter(double(list.Vertices().size() / 4));
    vx::UiSystem::Get().Reset();
    vx::Engine::Get().Reset();
}
BENCHMARK(BM_TextSteadyFrame)->Unit(benchmark::kMicrosecond);

// A counting label (the coin counter) laid out again and drawn every frame, its glyphs already in the atlas.
void BM_TextCounterRelayout(benchmark::State& state) {
    std::vector<vx::Text*> labels = MakeLabels(1);
    vx::Text* counter = labels[0];
    vx::UiSystem::Get().Build();
    const vx::RectTransform* rect = counter->GetComponent<vx::RectTransform>();
    vx::UiDrawList list;
    counter->text.reserve(32);
    char digits[16];
    int value = 0;
    auto step = [&] {
        const auto end = std::to_chars(digits, digits + sizeof digits, 100000 + value++ % 1000).ptr;
        counter->text.assign("COINS ").append(digits, end);
        list.Clear();
        counter->Populate(list, *rect, 1.f);
    };
    for (int i = 0; i < 1000; ++i) step();
    const size_t before = vxbench::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        step();
        ++frames;
    }
    Report(state, before, frames);
    vx::UiSystem::Get().Reset();
    vx::Engine::Get().Reset();
}
BENCHMARK(BM_TextCounterRelayout)->Unit(benchmark::kMicrosecond);

}  // namespace
