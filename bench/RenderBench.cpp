// One offscreen race frame at 540x960 on the software rasterizer: four skinned racers of simple shapes
// with blob shadows, dust and hand trails, running down a track of about 500 boxes under fog and a sky
// backdrop, seen by a chase camera. Reports the median frame (scene step + draw + waiting for the
// rasterizer), draw calls, triangles, the CPU time of gathering and submitting, and heap allocations per
// steady frame. With VX_RENDER_SHOT=FILE the last frame is also written as PNG. With world:1 the shipped
// scenery and gates of level 25 stand around the track.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/AllocCounter.h"
#include "platform/app/RenderDriver.h"
#include "platform/app/Screenshot.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Frame.h"
#include "platform/core/Time.h"
#include "platform/core/Timers.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace {

using glm::vec3;
using glm::vec4;
using vx::Material;
using vx::MeshShape;

constexpr int Width = 540, Height = 960;
// World units per second. At the 1/60 s step used below, a racer moves about 0.117 units along z
// per frame.
constexpr float Speed = 7.f;

// Each call makes a new material, so shapes that should share one must be given the same pointer.
// Zero emission leaves the material's own default untouched.
std::shared_ptr<Material> Lit(vec4 c, float emission = 0.f) {
    auto m = std::make_shared<Material>("Standard");
    m->SetColor(c);
    if (emission > 0) m->SetFloat("_Emission", emission);
    return m;
}

// Position, angles and scale are local to the parent; without a parent they are world values. The
// engine owns the object, and the returned pointer is only borrowed.
vx::SceneObject* Shape(const char* name, MeshShape shape, vec3 pos, vec3 scale, std::shared_ptr<Material> m,
                       vec3 euler = vec3(0.f), vx::Transform* parent = nullptr) {
    vx::SceneObject* o = vx::Engine::Get().CreateObject(name, parent);
    o->GetTransform()->SetLocalPosition(pos);
    o->GetTransform()->SetLocalEulerAngles(euler);
    o->GetTransform()->SetLocalScale(scale);
    auto* f = o->AddComponent<vx::MeshFilter>();
    // A box is not rebuilt here, which relies on a new filter already being one. Any other shape
    // has to be set before Rebuild makes its mesh.
    if (shape != MeshShape::Box) {
        f->shape = shape;
        f->Rebuild();
    }
    o->AddComponent<vx::MeshRenderer>()->SetSharedMaterial(std::move(m));
    return o;
}

// Borrowed pointers into the engine's scene. They are valid until Engine::Reset, so a Racer must
// not be used after it.
struct Racer {
    vx::Transform* root;
    vx::Transform* limbs[4];  // arm L, arm R, leg L, leg R
    // Offset in radians added to the hop and limb swing, so that the four racers don't move in
    // step.
    float phase;
};

// A racer: hips, body, head and four limbs as bones of one skinned mesh, painted by vertex colours.
Racer MakeRacer(float x, vec4 shirt, vec4 trousers, vec4 hat, float phase) {
    vx::Engine& e = vx::Engine::Get();
    vx::SceneObject* root = e.CreateObject("Racer");
    // Only x lasts: Advance reads the position back, keeps x as the lane and overwrites y and z.
    root->GetTransform()->SetPosition({x, 0, 0});
    root->AddComponent<vx::BlobShadow>()->radius = 0.42f;
    vx::SceneObject* skin = e.CreateObject("Skin", root->GetTransform());
    vx::Transform* hips = e.CreateObject("Hips", skin->GetTransform())->GetTransform();
    hips->SetLocalPosition({0, 0.85f, 0});
    vx::Transform* head = e.CreateObject("Head", hips)->GetTransform();
    head->SetLocalPosition({0, 0.72f, 0});
    Racer r{root->GetTransform(), {}, phase};
    // Offsets from the hips, which sit at 0.85: the arms start at a height of 0.85 + 0.55 = 1.4,
    // the legs at hip height.
    const vec3 limbAt[4] = {{-0.3f, 0.55f, 0}, {0.3f, 0.55f, 0}, {-0.12f, 0, 0}, {0.12f, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        r.limbs[i] = e.CreateObject("Limb", hips)->GetTransform();
        r.limbs[i]->SetLocalPosition(limbAt[i]);
    }
    // Fills both ways of giving a size: round shapes read size.x as the radius and size.y as the
    // height. The torso's {0.24, 0.75, 0} is thus a capsule of radius 0.24 and height 0.75, and
    // its z of 0 has no role.
    auto part = [](MeshShape s, vec3 pos, vec3 size, vec4 color, int bone) {
        vx::MeshPart p;
        p.shape = s;
        p.position = pos;
        p.size = size;
        p.radius = size.x;
        p.height = size.y;
        p.color = color;
        p.bone = bone;
        p.segments = 10;
        return p;
    };
    const vec4 skinTone{1.f, 0.8f, 0.62f, 1.f};
    auto* sm = skin->AddComponent<vx::SkinnedMeshRenderer>();
    // The last argument is an index into the bones list below, and positions are offsets from that
    // bone. Limb parts sit below their joint, so turning the bone swings the limb from its upper
    // end.
    sm->parts = {part(MeshShape::Capsule, {0, 0.3f, 0}, {0.24f, 0.75f, 0}, shirt, 0),
                 part(MeshShape::Sphere, {0, 0.05f, 0}, {0.22f, 0, 0}, skinTone, 1),
                 part(MeshShape::Cylinder, {0, 0.22f, 0}, {0.2f, 0.14f, 0}, hat, 1),
                 part(MeshShape::Capsule, {0, -0.25f, 0}, {0.07f, 0.55f, 0}, shirt, 2),
                 part(MeshShape::Capsule, {0, -0.25f, 0}, {0.07f, 0.55f, 0}, shirt, 3),
                 part(MeshShape::Capsule, {0, -0.4f, 0}, {0.09f, 0.85f, 0}, trousers, 4),
                 part(MeshShape::Capsule, {0, -0.4f, 0}, {0.09f, 0.85f, 0}, trousers, 5)};
    // The order must match the bone numbers in the parts: 0 hips, 1 head, 2 and 3 arms, 4 and 5
    // legs. Swapping entries would hang a part on the wrong joint.
    sm->bones = {vx::Ref<vx::Transform>(hips),       vx::Ref<vx::Transform>(head),
                 vx::Ref<vx::Transform>(r.limbs[0]), vx::Ref<vx::Transform>(r.limbs[1]),
                 vx::Ref<vx::Transform>(r.limbs[2]), vx::Ref<vx::Transform>(r.limbs[3])};
    sm->SetMesh(vx::Mesh::FromParts(sm->parts));
    // White, so that the material adds no tint of its own to the vertex colours.
    sm->SetSharedMaterial(Lit(vec4(1.f)));

    // Dust at the feet and a ribbon behind the right hand.
    vx::SceneObject* dust = e.CreateObject("Dust", root->GetTransform());
    dust->GetTransform()->SetLocalPosition({0, 0.05f, -0.2f});
    auto* ps = dust->AddComponent<vx::ParticleSystem>();
    ps->worldSpace = true;
    // With lifetimes of 0.35 to 0.6 s this keeps roughly 5 to 8 particles alive per racer, a level
    // reached well within the one-second warm-up.
    ps->rateOverTime = 14;
    ps->startLifetime = {0.35f, 0.6f};
    ps->startSpeed = {0.4f, 1.2f};
    ps->startSize = {0.18f, 0.3f};
    ps->endSizeScale = 1.8f;
    ps->startColor = {1, 1, 1, 0.8f};
    ps->endColor = {1, 1, 1, 0};
    ps->shapeAngle = 40;
    // A child of the right arm's bone, so the arm swing moves the ribbon as well as the run does.
    vx::SceneObject* hand = e.CreateObject("Hand", r.limbs[1]);
    hand->GetTransform()->SetLocalPosition({0, -0.5f, 0});
    auto* tr = hand->AddComponent<vx::TrailRenderer>();
    // At 7 units per second a 0.3 s ribbon is about 2.1 units long, before the swing and the hop
    // bend it.
    tr->time = 0.3f;
    tr->startWidth = 0.14f;
    tr->startColor = {shirt.r, shirt.g, shirt.b, 0.7f};
    tr->endColor = {shirt.r, shirt.g, shirt.b, 0.f};
    return r;
}

// Build must run once before Advance, which uses the camera and the second racer without checking
// them. Nothing is simulated here: the racers follow formulas of time and pass through the
// obstacles.
struct RaceScene {
    vx::Camera* camera = nullptr;
    std::vector<Racer> racers;
    // The sum of all steps so far. Poses are computed from it rather than added up, so equal step
    // sequences give equal frames.
    float time = 0.f;

    /// The world around the track as the shipped level 25 has it: its scenery and both gates.
    static bool AddWorld(std::string& error) {
        vx::AssetStore& store = vx::AssetStore::Get();
        // This changes the process-wide store; the caller has to put the old root back.
        store.SetRoot(VX_BENCH_ASSET_DIR);
        try {
            vx::Engine& e = vx::Engine::Get();
            const vx::SceneObject& stage = store.LoadTemplate("Prefabs/Stage/Stage_1025");
            // Only this child of the stage is instantiated, because the track comes from Build.
            const vx::SceneObject* scenery = stage.Child("Scenery");
            // Thrown as a ContentError so that a missing child takes the same way out as a failed
            // load: the message goes to the caller, and the result is false.
            if (!scenery) throw vx::ContentError("Stage_1025 has no scenery");
            e.Instantiate(*scenery);
            e.Instantiate(store.LoadTemplate("Prefabs/Track/StartGate"));
            e.Instantiate(store.LoadTemplate("Prefabs/Track/FinishGate"))
                ->GetTransform()
                ->SetPosition({0, 0, 160});
        } catch (const vx::ContentError& err) {
            error = err.what();
            return false;
        }
        return true;
    }

    void Build() {
        vx::Engine& e = vx::Engine::Get();
        // These settings are global and outlive the scene, so the benchmark resets them at its
        // end.
        vx::RenderSettings::fog = true;
        vx::RenderSettings::fogColor = {0.80f, 0.90f, 1.f, 1.f};
        vx::RenderSettings::fogStartDistance = 30.f;
        vx::RenderSettings::fogEndDistance = 120.f;
        vx::RenderSettings::ambientLight = {0.55f, 0.58f, 0.66f, 1.f};

        vx::SceneObject* sun = e.CreateObject("Sun");
        sun->GetTransform()->SetEulerAngles({50, 30, 0});
        sun->AddComponent<vx::Light>()->intensity = 0.7f;

        vx::SceneObject* cam = e.CreateObject("MainCamera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<vx::Camera>();
        camera->fieldOfView = 60;
        // Well beyond the fog's end at 120, so distant pieces have faded fully into the fog before
        // the far plane cuts them.
        camera->farClipPlane = 250;
        auto sky = std::make_shared<Material>("Sky");
        sky->SetColor("_TopColor", {0.36f, 0.62f, 0.98f, 1});
        // The same colour as the fog, so that the distant track melts into the horizon without a
        // visible edge.
        sky->SetColor("_MidColor", vx::RenderSettings::fogColor);
        sky->SetColor("_BottomColor", {0.55f, 0.75f, 0.95f, 1});
        // A child of the camera, so the backdrop travels with it and is never approached.
        Shape("Sky", MeshShape::Plane, {0, 0, 10}, vec3(1.f), sky, vec3(0.f), cam->GetTransform());
        // Ground far below the road, tinted like the lower sky so that gaps read as depth.
        Shape("Horizon_ground", MeshShape::Box, {0, -12, 200}, {400, 1, 600},
              Lit({0.55f, 0.75f, 0.95f, 1}, 0.6f));

        auto roadA = Lit({0.98f, 0.72f, 0.38f, 1}), roadB = Lit({0.96f, 0.62f, 0.30f, 1});
        auto rail = Lit({1, 1, 1, 1}), spike = Lit({0.95f, 0.2f, 0.25f, 1}),
             block = Lit({1, 0.85f, 0.15f, 1});
        auto ring = Lit({0.2f, 0.85f, 1.f, 1}, 0.45f), coin = Lit({1, 0.82f, 0.1f, 1}, 0.35f);
        auto pillar = Lit({0.55f, 0.45f, 0.95f, 1});
        int count = 0;
        float z = -10;
        for (int seg = 0; seg < 60; ++seg) {
            // Lengths repeat as 8, 10, 12.
            const float len = 8.f + static_cast<float>(seg % 3) * 2.f;
            // Boxes are placed by their centre: half the length forward, and half the height down,
            // which puts the road's surface at y = 0, where Advance rests the racers.
            Shape("Plane", MeshShape::Box, {0, -0.5f, z + len / 2}, {7, 1, len}, seg % 2 ? roadA : roadB);
            Shape("Rail", MeshShape::Box, {-3.7f, 0.1f, z + len / 2}, {0.4f, 0.4f, len}, rail);
            Shape("Rail", MeshShape::Box, {3.7f, 0.1f, z + len / 2}, {0.4f, 0.4f, len}, rail);
            for (int k = 0; k < 2; ++k)
                Shape("Pillar", MeshShape::Box, {k ? 4.6f : -4.6f, -2.f, z + 1}, {0.8f, 4.f, 0.8f}, pillar);
            count += 5;
            if (seg > 1 && seg % 2 == 0) {  // a hazard row: spikes on two lanes
                // Only even segments get here, so seg % 4 is 0 or 2 and the rows alternate:
                // segment 2 has spikes at x = ±2.2, segment 4 at ±0.9.
                for (int l = 0; l < 2; ++l)
                    Shape("Death", MeshShape::Cone,
                          {(l ? 1.f : -1.f) * (seg % 4 ? 2.2f : 0.9f), 0.35f, z + len / 2},
                          {0.6f, 0.7f, 0.6f}, spike);
                count += 2;
            }
            if (seg % 3 == 1) {
                Shape("BeatBack", MeshShape::Box, {seg % 2 ? 1.5f : -1.5f, 0.5f, z + len * 0.7f},
                      {1.4f, 1, 1}, block);
                ++count;
            }
            if (seg % 5 == 2) {
                Shape("SpeedUp", MeshShape::Torus, {0, 1.4f, z + 2}, {1, 1, 1}, ring, {90, 0, 0});
                ++count;
            }
            // The limit holds back coins only. It is reached in segment 52, so the coins end with
            // segment 51, while road, rails and obstacles go on to the last segment: 546 pieces in
            // all, without sky and ground.
            for (int c = 0; c < 3 && count < 500; ++c, ++count)
                Shape("Coin", MeshShape::Cylinder, {-2.2f + 2.2f * c, 0.8f, z + 3 + c}, {0.5f, 0.06f, 0.5f},
                      coin, {90, 0, 0});
            // Every fourth segment is followed by a 2.5 gap. The 60 segments run from z = -10 to
            // 627.5, which the leading racer reaches after about 89 s of scene time, or some 5,350
            // frames.
            z += len + (seg % 4 == 3 ? 2.5f : 0.f);  // gaps to jump
        }
        const vec4 shirts[4] = {
            {1, 0.45f, 0.1f, 1}, {0.2f, 0.55f, 1, 1}, {0.35f, 0.8f, 0.3f, 1}, {0.9f, 0.3f, 0.7f, 1}};
        const vec4 legs[4] = {
            {0.25f, 0.25f, 0.35f, 1}, {1, 1, 1, 1}, {0.5f, 0.3f, 0.15f, 1}, {0.2f, 0.2f, 0.2f, 1}};
        const vec4 hats[4] = {
            {1, 1, 1, 1}, {0.95f, 0.2f, 0.2f, 1}, {0.15f, 0.15f, 0.15f, 1}, {1, 0.85f, 0.2f, 1}};
        for (int i = 0; i < 4; ++i)
            racers.push_back(
                MakeRacer(-2.4f + 1.6f * i, shirts[i], legs[i], hats[i], 0.7f * static_cast<float>(i)));
        // A step of zero poses racers and camera for time 0 without moving the clock.
        Advance(0.f);
    }

    void Advance(float dt) {
        time += dt;
        for (size_t i = 0; i < racers.size(); ++i) {
            Racer& r = racers[i];
            vec3 p = r.root->Position();
            // (i * 7) % 4 gives 0, 3, 2, 1, so the racers are 0, 3.6, 2.4 and 1.2 units ahead of
            // the common pace.
            p.z = time * Speed + 1.2f * static_cast<float>((i * 7) % 4);  // a loose pack
            // The negative half of the sine is cut off: in each period of about 2.9 s a racer is
            // in the air for half the time, up to 1.6 high, and on the ground for the rest.
            p.y = std::max(0.f, std::sin(time * 2.2f + r.phase) * 1.6f);  // hopping now and then
            r.root->SetPosition(p);
            const float swing = std::sin(time * 10.f + r.phase) * 45.f;
            // Each arm swings with the opposite leg: indices 0 and 3 share one sign, 1 and 2 the
            // other.
            r.limbs[0]->SetLocalEulerAngles({swing, 0, 0});
            r.limbs[1]->SetLocalEulerAngles({-swing, 0, 0});
            r.limbs[2]->SetLocalEulerAngles({-swing, 0, 0});
            r.limbs[3]->SetLocalEulerAngles({swing, 0, 0});
        }
        // The second racer has the largest lead, 3.6, so it is always the front one. Only its z is
        // used, which keeps its hops from shaking the camera.
        const vec3 lead = racers[1].root->Position();
        camera->GetTransform()->SetPosition({0, 5.2f, lead.z - 7.5f});
        camera->GetTransform()->SetEulerAngles({22, 0, 0});
    }
};

// The library may call this several times with growing iteration counts until the minimum time is
// met, so each call builds its own scene and takes it down again.
void BM_RenderRaceFrame(benchmark::State& state) {
    vx::Engine::Get().Reset();
    vx::Timers::Get().Reset();
    vx::Time::Reset();
    vx::Screen::SetSize(Width, Height);
    std::string error;
    if (!vx::RenderDriver::Get().PrepareOffscreen(Width, Height, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    vx::SceneRenderer& renderer = vx::SceneRenderer::Get();
    const uint32_t fb = vx::RenderDriver::Get().OffscreenFramebuffer();
    RaceScene scene;
    scene.Build();
    // The shipped assets serve this run only: the benchmarks after it find the store as it was.
    struct RootBack {
        // Saved when rootBack is declared, so the declaration must stay ahead of AddWorld. The
        // destructor restores it on every way out from here, the early return included.
        std::filesystem::path root = vx::AssetStore::Get().Root();
        ~RootBack() { vx::AssetStore::Get().SetRoot(root); }
    } rootBack;
    if (state.range(0) && !RaceScene::AddWorld(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    constexpr float dt = 1.f / 60.f;
    // The order matters: poses first, then the engine's step, which sees the new positions, then
    // the drawing. Finish waits for the rasterizer, so a timed frame covers the finished picture.
    auto frame = [&] {
        scene.Advance(dt);
        vx::Frame::Get().Run(dt);
        renderer.Render(fb, Width, Height);
        renderer.Finish();
    };
    for (int i = 0; i < 60; ++i) frame();  // warm up: shaders, buffers, particle pools
    // Allocations are counted over a fixed 120 frames ahead of the timed loop, so the sample
    // vectors and the number of iterations have no influence on the figure.
    const size_t before = vxbench::Allocations();
    constexpr int Probe = 120;
    for (int i = 0; i < Probe; ++i) frame();
    const double allocs = static_cast<double>(vxbench::Allocations() - before) / Probe;

    std::vector<double> ms, cpu, build;
    // Room for 65,536 samples, so that push_back doesn't reallocate inside the timed loop before
    // that many frames.
    ms.reserve(1 << 16);
    cpu.reserve(1 << 16);
    build.reserve(1 << 16);
    for (auto _ : state) {
        // Timed by hand for each frame, because a median needs the single samples. Storing them
        // falls outside this interval.
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        cpu.push_back(renderer.Stats().cpuMs);
        build.push_back(renderer.Stats().buildMs);
    }
    auto median = [](std::vector<double>& v) {
        // This reorders the samples in place, so their sequence in time is lost. For an even count
        // it picks the upper middle: 4, 1, 3, 2 gives 3. An empty vector makes all three iterators
        // equal, which does nothing, and the next line returns 0.
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["median_ms"] = median(ms);
    state.counters["cpu_submit_ms"] = median(cpu);
    state.counters["cpu_build_ms"] = median(build);
    // Stats describes the last frame drawn, so this and the triangle count are one frame's values,
    // not averages.
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    state.counters["triangles"] = renderer.Stats().triangles;
    state.counters["renderers"] = static_cast<double>(vx::Renderer::All().size());
    state.counters["allocs_per_frame"] = allocs;
    // An unset or empty variable writes nothing. The pixels must be read before the offscreen
    // target is released below. Each call writes to the same path, so the picture of the last call
    // remains.
    if (const char* shot = std::getenv("VX_RENDER_SHOT"); shot && *shot) {
        std::vector<uint8_t> rgba;
        renderer.ReadPixels(fb, Width, Height, rgba);
        std::string err;
        if (!vx::Screenshot::WritePng(shot, Width, Height, rgba, err)) state.SkipWithError(err.c_str());
    }
    // From here on the pointers held by the scene are dead; nothing below follows them.
    vx::Engine::Get().Reset();
    vx::RenderSettings::Reset();
    vx::RenderDriver::Get().ReleaseOffscreen();
}

// world:0 the bare track, world:1 with the scenery and gates around it.
BENCHMARK(BM_RenderRaceFrame)
    ->ArgName("world")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace
