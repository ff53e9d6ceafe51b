/*
 * Measures the cost of one animation tick for four rigged racers, with the events fired and heap
 * allocations per frame. Clips and a controller are generated as JSON in a temporary folder, which
 * becomes the asset root before the rigs are built from it. The bone names in the clips and in the
 * rigs must agree, since the curves address bones by path. The engine and the asset store are
 * process-wide, so the benchmark resets the one and restores the root of the other.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/AllocCounter.h"
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace {

constexpr int Bones = 24;
const char* const StateNames[] = {"idle",      "run",      "jump",      "doublejump", "dead",
                                  "trebboRun", "poleJump", "slidedown", "dance"};

// Sits on the same object as the Animator and counts the clips' Step events, which shows that
// events really fire during the measurement.
struct Footsteps : vx::Component, vx::AnimationEventReceiver {
    int steps = 0;
    void OnAnimationEvent(std::string_view name, const vx::AnimationEventArg&) override {
        if (name == "Step") ++steps;
    }
};

// Bone i is a chain of i % 6 + 1 links below the common root. For i = 8 that is three links:
// Bip001/B8_0/B8_1/B8_2.
std::string BonePath(int i) {
    std::string p = "Bip001";
    for (int d = 0; d <= i % 6; ++d) p += "/B" + std::to_string(i) + "_" + std::to_string(d);
    return p;
}

// A rig of 24 bones in chains, and a controller with the nine racer states, each clip turning every bone
// with smooth Euler keys and moving two, with two events per loop.
void WriteAssets(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "Anim");
    for (int s = 0; s < 9; ++s) {
        std::string curves;
        for (int b = 0; b < Bones; ++b) {
            if (!curves.empty()) curves += ",";
            curves +=
                R"({"path": ")" + BonePath(b) + R"(", "property": "rotation", "interp": "smooth", "keys": [)";
            // Nine keys, 0.1 s apart, span the clip's 0.8 s exactly. The first angle wraps at 40:
            // for bone 0 of state 0, key 5 holds 35 and key 6 holds 42 % 40 = 2.
            for (int k = 0; k <= 8; ++k)
                curves += (k ? "," : "") + std::string("[") + std::to_string(k * 0.1) + ", " +
                          std::to_string((k * 7 + b + s) % 40) + ", " + std::to_string(k * 3) + ", 0]";
            curves += "]}";
            if (b < 2)
                curves +=
                    R"(, {"path": ")" + BonePath(b) +
                    R"(", "property": "position", "keys": [[0, 0, 0, 0], [0.4, 0, 0.2, 0], [0.8, 0, 0, 0]]})";
        }
        std::ofstream(dir / "Anim" / (std::string(StateNames[s]) + ".json"))
            << R"({"loop": true, "length": 0.8, "curves": [)" << curves
            << R"(], "events": [{"time": 0.2, "function": "Step"}, {"time": 0.6, "function": "Step"}]})";
    }
    std::string states;
    for (int s = 0; s < 9; ++s)
        states += std::string(s ? "," : "") + R"({"name": ")" + StateNames[s] + R"(", "clip": "Anim/)" +
                  StateNames[s] + R"(", "speedParameter": "runSpeed"})";
    std::ofstream(dir / "Anim" / "Racer.json")
        << R"({"defaultState": "idle", "parameters": {"runSpeed": 1}, "states": [)" << states << "]}";
}

// Builds the chains that BonePath names, looking up each link before creating it. All chains
// therefore share one Bip001, and a change to the naming must be made in both functions.
vx::SceneObject* MakeRig(vx::Engine& e, int n) {
    vx::SceneObject* root = e.CreateObject("Racer" + std::to_string(n));
    for (int b = 0; b < Bones; ++b) {
        vx::Transform* parent = root->GetTransform();
        std::string path = "Bip001";
        if (!parent->Find(path)) e.CreateObject("Bip001", parent);
        parent = parent->Find(path);
        for (int d = 0; d <= b % 6; ++d) {
            const std::string name = "B" + std::to_string(b) + "_" + std::to_string(d);
            vx::Transform* next = parent->Find(name);
            parent = next ? next : e.CreateObject(name, parent)->GetTransform();
        }
    }
    root->AddComponent<Footsteps>();
    root->AddComponent<vx::Animator>()->SetController("Anim/Racer");
    return root;
}

// One animation phase with four racers: each sets runSpeed every frame and cross-fades to another state
// every 20 frames, so blends, events and loop wraps all run.
void BM_AnimatorFrame4Racers(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vx_anim_bench";
    // Clears what an interrupted earlier run may have left behind.
    std::filesystem::remove_all(dir);
    WriteAssets(dir);
    vx::AssetStore& store = vx::AssetStore::Get();
    const std::filesystem::path oldRoot = store.Root();
    // Must come before MakeRig, whose controller path "Anim/Racer" is relative to this root.
    store.SetRoot(dir);
    vx::Engine& e = vx::Engine::Get();
    e.Reset();
    vx::Animator* anims[4];
    for (int i = 0; i < 4; ++i) anims[i] = MakeRig(e, i)->GetComponent<vx::Animator>();
    vx::AnimationSystem& sys = vx::AnimationSystem::Get();
    auto frame = [&](long f) {
        vx::Time::BeginFrame(1.0 / 60);
        for (int i = 0; i < 4; ++i) {
            anims[i]->SetFloat("runSpeed", 1.f + 0.1f * static_cast<float>(i));
            // The offset of five frames per racer staggers the fades: racer 0 switches at frames 0
            // and 20, racer 1 at 15 and 35, so no two start in the same frame. At frame 15 racer 1
            // gets state (0 + 1) % 9, "run".
            if ((f + i * 5) % 20 == 0) anims[i]->CrossFade(StateNames[(f / 20 + i) % 9], 0.2f);
        }
        sys.Tick();
    };
    // 400 frames give each racer 20 fades, enough to go through the nine states twice.
    for (long f = 0; f < 400; ++f) frame(f);  // warm up: every state and transition seen once
    const size_t before = vxbench::Allocations();
    long frames = 0;
    // Counting on from 400 keeps the fade schedule unbroken between warm-up and measurement.
    for (auto _ : state) frame(400 + frames++);
    const size_t allocs = vxbench::Allocations() - before;
    int steps = 0;
    for (vx::Animator* a : anims) steps += a->GetComponent<Footsteps>()->steps;
    // The step counters were never cleared after the warm-up, so its 400 frames belong in the
    // divisor. Allocations are counted from after the warm-up and use the measured frames alone.
    state.counters["events_per_frame"] = benchmark::Counter(static_cast<double>(steps) / (400.0 + frames));
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / std::max<long>(frames, 1));
    // The rigs go first, while the asset root and files they were built from still exist.
    e.Reset();
    store.SetRoot(oldRoot);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnimatorFrame4Racers)->Unit(benchmark::kMicrosecond);

}  // namespace
