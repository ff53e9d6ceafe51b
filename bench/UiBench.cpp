/*
 * Measures a whole UI frame on a screen built once from widgets, counters and name tags. Setup
 * creates the objects under one canvas and keeps pointers to the parts that change; the step
 * lambda then rewrites the counter texts, moves the tags, builds the UI and runs a hit test. The
 * step runs many times untimed before it is measured, so the result shows the steady cost. Engine
 * and UI system are shared singletons, reset before and after.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {

// Both anchors sit at the same point, (0, 0), so every widget placed through here is positioned
// from the same corner of its parent.
vx::RectTransform* Rect(vx::SceneObject* o, glm::vec2 pos, glm::vec2 size) {
    auto* rt = o->AddComponent<vx::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.f, 0.f};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

// One UI frame of a busy screen on a 540 x 960 phone: 40 image widgets (panels, icons, buttons), 10 labels
// whose numbers change every frame (laid out again each time) and 4 name tags (a plate and a name) moving
// with their racers. Per frame: the layout, a hit test and the draw list, as the render phase builds it.
void BM_UiFrame(benchmark::State& state) {
    vx::Engine& e = vx::Engine::Get();
    e.Reset();
    vx::UiSystem& ui = vx::UiSystem::Get();
    ui.Reset();
    vx::Screen::SetSize(540, 960);
    vx::SceneObject* root = e.CreateObject("UI");
    root->AddComponent<vx::RectTransform>();
    root->AddComponent<vx::Canvas>();
    const char* sprites[] = {"UI/Texture/Panel", "UI/Texture/Coin", "UI/Texture/Key", "UI/Texture/Button",
                             "UI/Texture/BarFill"};
    for (int i = 0; i < 40; ++i) {
        vx::SceneObject* o = e.CreateObject("Widget", root->GetTransform());
        // Eight columns by five rows: i = 39 lands in column 7, row 4, at (970, 1400).
        Rect(o, {60.f + float(i % 8) * 130.f, 200.f + float(i / 8) * 300.f}, {120.f, 120.f});
        auto* img = o->AddComponent<vx::Image>();
        img->SetSprite(sprites[i % 5]);
        if (i % 5 == 0) img->type = vx::Image::Type::Sliced;
        // The five sprites repeat in order, so this case is the bar sprite, drawn 60% filled,
        // while remainder 0 is the panel.
        if (i % 5 == 4) {
            img->type = vx::Image::Type::Filled;
            img->fillAmount = 0.6f;
        }
    }
    std::vector<vx::Text*> counters;
    for (int i = 0; i < 10; ++i) {
        vx::SceneObject* o = e.CreateObject("Counter", root->GetTransform());
        Rect(o, {540.f, 1850.f - float(i) * 70.f}, {600.f, 64.f});
        auto* t = o->AddComponent<vx::Text>();
        t->fontSize = 48;
        t->alignment = vx::TextAnchor::MiddleCenter;
        t->effect = i % 2 ? vx::TextEffect::Outline : vx::TextEffect::None;
        // The longest counter text is "x " and five digits, so later assignments fit this capacity
        // and need no new memory.
        t->text.reserve(32);
        counters.push_back(t);
    }
    std::vector<vx::RectTransform*> tags;
    const char* names[] = {"Ava", "Noah", "Mia", "Leo"};
    for (int i = 0; i < 4; ++i) {
        vx::SceneObject* o = e.CreateObject("NameTag", root->GetTransform());
        tags.push_back(Rect(o, {150.f + float(i) * 260.f, 900.f}, {220.f, 80.f}));
        o->AddComponent<vx::Image>()->SetSprite("UI/Texture/NameTag");
        vx::SceneObject* label = e.CreateObject("Name", o->GetTransform());
        auto* lr = label->AddComponent<vx::RectTransform>();
        // Unlike the other rects, the anchors span the whole parent with no extra size, so the
        // name covers its plate and moves with it.
        lr->anchorMin = {0.f, 0.f};
        lr->anchorMax = {1.f, 1.f};
        lr->sizeDelta = {0.f, 0.f};
        auto* t = label->AddComponent<vx::Text>();
        t->text = names[i];
        t->fontSize = 40;
        t->alignment = vx::TextAnchor::MiddleCenter;
    }
    char digits[16];
    int frame = 0;
    auto step = [&] {
        ++frame;
        for (size_t i = 0; i < counters.size(); ++i) {
            // The remainder keeps the number to five digits, well within the buffer. Frame 1 with
            // i = 2 gives 7 + 262, shown as "x 269". No terminator is written, so the end pointer
            // marks the length.
            const auto end =
                std::to_chars(digits, digits + sizeof digits, (frame * 7 + int(i) * 131) % 100000).ptr;
            counters[i]->text.assign("x ").append(digits, end);
        }
        // Positions are computed from the fixed base, not added up, so tags shift by 0 to 29 units
        // and jump back every 30 frames without drifting.
        for (size_t i = 0; i < tags.size(); ++i)
            tags[i]->anchoredPosition = {150.f + float(i) * 260.f + float(frame % 30),
                                         900.f + float(frame % 30)};
        const vx::UiDrawList& list = ui.Build();
        benchmark::DoNotOptimize(ui.HitTest({270.f, 480.f}));
        benchmark::DoNotOptimize(list.Vertices().data());
    };
    // By step 2000 the first counter shows 14000, so all counters have reached their full five
    // digits.
    for (int i = 0; i < 2000; ++i) step();  // every digit's glyph in the atlas, buffers at full size
    vxbench::MeasureSteadyFrames(state, step);
    // Both figures describe the last frame built, so they are read before the reset.
    state.counters["batches"] = double(ui.DrawList().Batches().size());
    state.counters["graphics"] = double(ui.GraphicCount());
    ui.Reset();
    e.Reset();
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMillisecond);

}  // namespace
