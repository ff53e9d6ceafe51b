/*
 * Checks particle systems, trails and blob shadows by their counts, ages and positions, without
 * drawing anything. Most tests step whole engine frames of 1/60 s, while others advance effects
 * directly through Simulate, StepAll or UpdateAll. Settings that matter at wake-up are written
 * while the object is inactive, because a system that plays on awake starts as soon as its object
 * is switched on.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "tests/EngineFixture.h"

namespace {

class EffectTest : public vxtest::EngineTest {
protected:
    vx::ParticleSystem* Burst(int count, float lifetime, bool playOnAwake = true) {
        vx::SceneObject* o = Make("Puff");
        // The object is switched off before the component is added, so the system wakes only at
        // SetActive(true), with all its fields set.
        o->SetActive(false);
        auto* p = o->AddComponent<vx::ParticleSystem>();
        p->looping = false;
        p->duration = 0.1f;
        // With no steady emission the burst is the only source, so the particle count is exact.
        p->rateOverTime = 0;
        p->burstCount = count;
        // Equal lower and upper limits take the chance out of the lifetime.
        p->startLifetime = {lifetime, lifetime};
        p->playOnAwake = playOnAwake;
        o->SetActive(true);
        return p;
    }
};

TEST_F(EffectTest, BurstLivesItsLifetimeThenTheSystemStops) {
    vx::ParticleSystem* p = Burst(12, 0.5f);
    // No frame has run yet: the burst is born at activation.
    EXPECT_EQ(p->ParticleCount(), 12);
    EXPECT_TRUE(p->IsPlaying());
    Step(20);  // 0.33 s
    EXPECT_EQ(p->ParticleCount(), 12);
    Step(12);  // 0.53 s
    EXPECT_EQ(p->ParticleCount(), 0);
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_FALSE(p->IsAlive());
}

TEST_F(EffectTest, EmissionRateOverTimeStopAndClear) {
    vx::SceneObject* o = Make("Dust");
    auto* p = o->AddComponent<vx::ParticleSystem>();
    p->rateOverTime = 30;
    // A life of 10 s outlasts the test, so no particle dies by age and the count shows births
    // alone.
    p->startLifetime = {10, 10};
    p->maxParticles = 500;
    Step(60);  // one second
    // Thirty per second over 60 frames gives 30, with one allowed either way for the fraction left
    // over at the last frame.
    EXPECT_NEAR(p->ParticleCount(), 30, 1);
    p->Stop();
    EXPECT_FALSE(p->IsPlaying());
    const int n = p->ParticleCount();
    Step(30);
    EXPECT_EQ(p->ParticleCount(), n) << "stopped: no new particles, the old ones live on";
    EXPECT_TRUE(p->IsAlive());
    p->Clear();
    EXPECT_EQ(p->ParticleCount(), 0);
    p->Play();
    EXPECT_TRUE(p->IsPlaying());
}

TEST_F(EffectTest, PlayStopAndClearReachChildSystems) {
    vx::SceneObject* root = Make("Fx");
    root->SetActive(false);
    auto* a = root->AddComponent<vx::ParticleSystem>();
    // Only the parent is told to play or stop below, and the child system must follow.
    auto* b = Make("Spark", root->GetTransform())->AddComponent<vx::ParticleSystem>();
    for (auto* p : {a, b}) {
        p->playOnAwake = false;
        p->burstCount = 3;
        p->rateOverTime = 0;
    }
    root->SetActive(true);
    EXPECT_FALSE(b->IsPlaying());
    a->Play();
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_EQ(b->ParticleCount(), 3);
    // Unlike the plain Stop(), which lets living particles finish, this form also removes them, in
    // the child too.
    a->Stop(true, true);
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_EQ(b->ParticleCount(), 0);
}

TEST_F(EffectTest, FinishedOneShotWithDestroyActionRemovesItsObject) {
    vx::ParticleSystem* p = Burst(4, 0.2f);
    // The action is set after the burst has begun, which is early enough because it is applied
    // when the system finishes.
    p->stopAction = vx::ParticleStopAction::Destroy;
    vx::Ref<vx::SceneObject> obj(p->Object());
    // Half a second is well past both the 0.1 s duration and the 0.2 s lifetimes.
    Step(30);
    EXPECT_FALSE(obj) << "the effect removed itself once its particles died";
}

TEST_F(EffectTest, SimulateAdvancesByHandAndPausesTheFrameStep) {
    vx::ParticleSystem* p = Burst(5, 1.f);
    p->Simulate(0.5f, true, false);
    EXPECT_TRUE(p->IsPaused());
    EXPECT_NEAR(p->Particles()[0].age, 0.5f, 1e-5f);
    Step(10);
    EXPECT_NEAR(p->Particles()[0].age, 0.5f, 1e-5f) << "paused systems ignore game time";
    // The third argument is false, so time adds up rather than starting over: 0.5 + 0.6 = 1.1 s is
    // past the 1 s lifetime. A restart would show five particles aged 0.6.
    p->Simulate(0.6f, true, false);
    EXPECT_EQ(p->ParticleCount(), 0);
}

TEST_F(EffectTest, WorldSpaceParticlesStayBehindAMovingEmitter) {
    vx::ParticleSystem* p = Burst(1, 5.f);
    // The particle from the burst was born under the old settings, so it is removed before a new
    // one is emitted.
    p->Clear();
    p->worldSpace = true;
    p->startSpeed = {0, 0};
    // With no speed and no radius the particle starts exactly at the emitter and stays there, so
    // any change in z would come from the emitter's move.
    p->shapeRadius = 0;
    p->Emit(1);
    p->GetTransform()->SetPosition({0, 0, 10});
    Step(1);
    EXPECT_NEAR(p->Particles()[0].position.z, 0.f, 1e-5f);
}

TEST_F(EffectTest, ParticlesNobodyDrawsLiveAndDieAsDrawnOnes) {
    // Two emitters alike in every draw they make; one is stepped with places, the other without.
    struct Run {
        std::vector<int> counts;
        std::vector<float> lifetimes, sizes;
        // Stays -1 if the system never finishes within the frames allowed.
        int finishedAt = -1;
    };
    auto run = [&](bool moving, vx::ParticleShape shape) {
        vx::ParticleSystem* p = Burst(0, 0.4f, false);  // born over time only, in the frame steps
        p->shape = shape;
        p->worldSpace = shape == vx::ParticleShape::Box;  // both kinds of space
        p->GetTransform()->SetPosition({1.f, 2.f, 3.f});
        p->rateOverTime = 40;
        p->duration = 0.5f;
        p->startLifetime = {0.1f, 0.6f};
        p->startSize = {0.1f, 0.5f};
        // Both runs need the same seed, otherwise the lifetimes and sizes could not match one for
        // one.
        p->Reseed(7);
        p->Play();
        Run r;
        // Emission lasts 0.5 s and the longest life is 0.6 s, so the last particle dies by about
        // 1.1 s. The 90 frames, 1.5 s, only guard against a system that never ends.
        for (int f = 0; f < 90 && r.finishedAt < 0; ++f) {
            // Stepping directly instead of through the engine allows the choice of whether
            // particle positions are worked out.
            vx::ParticleSystem::StepAll(1.f / 60, moving);
            r.counts.push_back(p->ParticleCount());
            for (const auto& q : p->Particles()) {
                r.lifetimes.push_back(q.lifetime);
                r.sizes.push_back(q.size);
                if (!moving) {
                    // Without movement a particle holds only its emitter's place: the world
                    // position in world space, zero in local space.
                    EXPECT_EQ(q.position, p->worldSpace ? p->GetTransform()->Position() : glm::vec3(0.f));
                }
            }
            if (!p->IsAlive()) r.finishedAt = f;
        }
        vx::Engine::Get().Destroy(p->Object());
        // StepAll reaches every system, so the finished emitter has to be gone before the next run
        // begins.
        Step(1);
        return r;
    };
    for (const auto shape : {vx::ParticleShape::Cone, vx::ParticleShape::Sphere, vx::ParticleShape::Box}) {
        const Run drawn = run(true, shape);
        const Run undrawn = run(false, shape);
        EXPECT_EQ(undrawn.counts, drawn.counts);
        EXPECT_EQ(undrawn.lifetimes, drawn.lifetimes);
        EXPECT_EQ(undrawn.sizes, drawn.sizes);
        // Two runs that never finished would both hold -1 and compare equal, so this check comes
        // first.
        EXPECT_GT(drawn.finishedAt, 0);
        EXPECT_EQ(undrawn.finishedAt, drawn.finishedAt);
    }
}

TEST_F(EffectTest, TrailDropsPointsAsItMovesAndForgetsThemAfterItsTime) {
    vx::SceneObject* o = Make("Hand");
    auto* t = o->AddComponent<vx::TrailRenderer>();
    t->time = 0.5f;
    t->minVertexDistance = 0.1f;
    Step(1);
    EXPECT_EQ(t->PositionCount(), 1);
    Step(5);
    EXPECT_EQ(t->PositionCount(), 1) << "standing still drops no points";
    // Each move of 0.2 is more than the 0.1 minimum, so each frame drops a point: 10 plus the
    // first makes 11. The loop lasts about 0.17 s, too short for any to expire.
    for (int i = 0; i < 10; ++i) {
        o->GetTransform()->SetPosition({0, 0, 0.2f * (i + 1)});
        Step(1);
    }
    EXPECT_EQ(t->PositionCount(), 11);
    t->Stop();
    // Forty frames are about 0.67 s, longer than the 0.5 s a point is kept, and a stopped trail
    // adds none.
    Step(40);
    EXPECT_EQ(t->PositionCount(), 0);
    t->Play();
    Step(1);
    EXPECT_EQ(t->PositionCount(), 1);
    t->Clear();
    EXPECT_EQ(t->PositionCount(), 0);
}

TEST_F(EffectTest, BlobShadowFallsOnTheHighestGroundBelowAndFadesWithHeight) {
    auto ground = [](const char* name, glm::vec3 pos, glm::vec3 scale) {
        vx::SceneObject* g = Make(name);
        g->GetTransform()->SetPosition(pos);
        g->GetTransform()->SetLocalScale(scale);
        g->AddComponent<vx::MeshFilter>();
        return g->AddComponent<vx::MeshRenderer>();
    };
    // The road's top is at -0.5 + 0.5 = 0 and it reaches from x = -2 to 2. At z = 5 the step lies
    // above it, so two surfaces compete there.
    ground("Road", {0, -0.5f, 0}, {4, 1, 20});
    ground("Step", {0, 0.5f, 5}, {4, 1, 2});  // top at y = 1
    vx::SceneObject* racer = Make("Racer");
    auto* s = racer->AddComponent<vx::BlobShadow>();
    s->maxHeight = 4;
    // A flat body part whose top sits just above the road: it must not count as the ground.
    ground("Body", {0, 0.1f, 0}, {1, 0.2f, 1})->GetTransform()->SetParent(racer->GetTransform());

    racer->GetTransform()->SetPosition({0, 0, 0});
    vx::BlobShadow::UpdateAll();  // the renderer asks before each frame it draws
    ASSERT_TRUE(s->Visible());
    EXPECT_NEAR(s->GroundPoint().y, 0.f, 1e-5f) << "its own body is not ground";
    EXPECT_NEAR(s->Alpha(), s->opacity, 1e-5f);
    // The racer is 2 above the step's top at y = 1, half of maxHeight, so the shadow keeps half
    // its opacity. Measured from the road it would be 3 above and keep a quarter.
    racer->GetTransform()->SetPosition({0, 3, 5});
    // The result is worked out only in this call, so it has to follow each move before the shadow
    // is read.
    vx::BlobShadow::UpdateAll();
    EXPECT_NEAR(s->GroundPoint().y, 1.f, 1e-5f);
    EXPECT_NEAR(s->Alpha(), s->opacity * 0.5f, 1e-5f);
    // At x = 9 the racer is past the edge of both road and step.
    racer->GetTransform()->SetPosition({9, 1, 0});
    vx::BlobShadow::UpdateAll();
    EXPECT_FALSE(s->Visible()) << "nothing below: no shadow";
}

}  // namespace
