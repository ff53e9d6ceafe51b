// One 0.02 s physics step of a race scene: 4 capsule racers running down a track of 500 static boxes with
// 40 trigger volumes, contacts found and dispatched. BM_PhysicsRace goes through our layer;
// BM_PhysicsRawBullet is the same scene and step written straight against Bullet, the floor.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

// Bullet allocates through malloc, not operator new: count those too.
std::atomic<size_t> g_bulletAllocs{0};
void* CountedBulletAlloc(size_t n) {
    // Relaxed order is enough, because the number is only a tally and guards no other data.
    g_bulletAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void BulletFree(void* p) {
    std::free(p);
}
// The variable exists only so that its initializer runs at program start, before a benchmark
// creates Bullet objects. Switching later would let BulletFree receive blocks that another
// allocator handed out.
const bool g_bulletCounting = [] {
    btAlignedAllocSetCustom(&CountedBulletAlloc, &BulletFree);
    return true;
}();

constexpr int BoxCount = 500;
constexpr int TriggerCount = 40;
constexpr int RacerCount = 4;
constexpr float BoxLength = 2.f;
constexpr float TrackEnd = BoxCount * BoxLength;
constexpr float RacerX[RacerCount] = {-2.25f, -0.75f, 0.75f, 2.25f};
constexpr float RacerSpeed[RacerCount] = {3.f, 4.f, 5.f, 6.f};
constexpr float PushForce = 30.f;  // the racer's running push
constexpr int WarmUpSteps = 500;

// Boxes are 1 high, so a centre at -0.5 puts the walking surface at y = 0. Box i covers z from 2i
// to 2i + 2, which leaves no gaps: box 3 is centred at 7 and covers 6 to 8.
glm::vec3 BoxCenter(int i) {
    return {0.f, -0.5f, BoxLength * static_cast<float>(i) + BoxLength / 2};
}
// The volumes stand 25 apart, from 12.5 to 987.5 for k = 39. The last one lies before the wrap
// point at 990, so a racer passes all of them on a full lap.
glm::vec3 TriggerCenter(int k) {
    return {0.f, 1.5f, 12.5f + 25.f * static_cast<float>(k)};
}

// The racer's frame step: push while below the target speed, hold the speed once there; start again near
// the end of the track.
template <class GetV, class SetV, class Push, class Wrap>
void Steer(float speed, float z, GetV getV, SetV setV, Push push, Wrap wrap) {
    const glm::vec3 v = getV();
    // In the raw scene, with mass 1, a push adds at most 30 x 0.02 = 0.6 to the speed per step, so
    // it may overshoot. The other branch then sets the exact speed, removes sideways drift and
    // keeps v.y, so that gravity and contacts still act.
    if (v.z < speed)
        push();
    else
        setV(glm::vec3(0.f, v.y, speed));
    // Both callers move the racer back by 980: from 990.5 it lands at 10.5, still before the first
    // trigger. Since 980 is a whole number of box lengths, its place relative to the boxes stays
    // the same.
    if (z > TrackEnd - 10.f) wrap();
}

// Tallies the callbacks that reach one racer. Begins and enters feed the reported event rate; the
// last normal is kept so that the contact data is really read.
struct Counter : vx::Component {
    int begins = 0, ends = 0, enters = 0, exits = 0;
    float lastNormalY = 0.f;
    void OnCollisionBegin(const vx::Collision& c) override {
        ++begins;
        if (!c.contacts.empty()) lastNormalY = c.contacts[0].normal.y;
    }
    void OnCollisionEnd(const vx::Collision&) override { ++ends; }
    void OnTriggerEnter(vx::Collider&) override { ++enters; }
    void OnTriggerExit(vx::Collider&) override { ++exits; }
};

// Builds the track, triggers and racers from engine components, warms up, then times steering plus
// one world step. Sizes, positions and speeds must stay equal to those in RawScene, or the two
// results can no longer be compared.
void BM_PhysicsRace(benchmark::State& state) {
    vx::Engine& e = vx::Engine::Get();
    e.Reset();
    vx::Time::Reset();
    vx::SceneObject* stage = e.CreateObject("Stage");
    for (int i = 0; i < BoxCount; ++i) {
        vx::SceneObject* o = e.CreateObject("Road", stage->GetTransform());
        o->SetTag("Plane");
        o->GetTransform()->SetPosition(BoxCenter(i));
        o->AddComponent<vx::BoxCollider>()->SetSize({6.f, 1.f, BoxLength});
    }
    for (int k = 0; k < TriggerCount; ++k) {
        vx::SceneObject* o = e.CreateObject("Ring", stage->GetTransform());
        o->SetTag("SpeedUp");
        o->GetTransform()->SetPosition(TriggerCenter(k));
        auto* b = o->AddComponent<vx::BoxCollider>();
        b->SetSize({6.f, 3.f, 0.5f});
        b->SetTrigger(true);
    }
    vx::Rigidbody* bodies[RacerCount];
    Counter* counters[RacerCount];
    for (int r = 0; r < RacerCount; ++r) {
        vx::SceneObject* o = e.CreateObject("Racer");
        o->SetTag("Player");
        o->GetTransform()->SetPosition({RacerX[r], 0.f, 2.f + static_cast<float>(r)});
        bodies[r] = o->AddComponent<vx::Rigidbody>();
        // Keeps the capsules upright; the raw scene does the same with a zero angular factor.
        bodies[r]->SetFreezeRotation(true);
        auto* cap = o->AddComponent<vx::CapsuleCollider>();
        cap->SetRadius(0.4f);
        // The height includes both round caps. With the centre at 0.9, half of 1.8, the capsule's
        // lowest point is the object's origin, which starts on the track surface at y = 0.
        cap->SetHeight(1.8f);
        cap->SetCenter({0.f, 0.9f, 0.f});
        counters[r] = o->AddComponent<Counter>();
    }
    vx::PhysicsWorld& world = vx::PhysicsWorld::Get();
    auto step = [&] {
        for (int r = 0; r < RacerCount; ++r) {
            vx::Rigidbody* rb = bodies[r];
            vx::Transform* t = rb->GetTransform();
            // Read once per racer and captured by value, so the wrap moves the racer from the same
            // position that the distance test saw.
            const glm::vec3 p = t->Position();
            Steer(
                RacerSpeed[r], p.z, [rb] { return rb->Velocity(); },
                [rb](glm::vec3 v) { rb->SetVelocity(v); },
                [rb] {
                    rb->AddForce({0.f, 0.f, PushForce});
                },
                [t, p] {
                    t->SetPosition({p.x, p.y, p.z - (TrackEnd - 20.f)});
                });
        }
        world.Step();
    };
    // 500 steps of 0.02 s are ten simulated seconds, in which the racers settle, reach their
    // speeds and cross the first triggers. Buffers that grow on first use do so outside the
    // measurement.
    for (int i = 0; i < WarmUpSteps; ++i) step();
    const size_t allocs = vxbench::Allocations(), bulletAllocs = g_bulletAllocs.load();
    int events = 0;
    // The warm-up counts are subtracted here and the final totals added after the loop, which
    // leaves the difference. With 70 events before and 95 at the end, -70 + 95 gives 25.
    for (int r = 0; r < RacerCount; ++r) events -= counters[r]->begins + counters[r]->enters;
    int64_t steps = 0;
    for (auto _ : state) {
        step();
        ++steps;
    }
    for (int r = 0; r < RacerCount; ++r) events += counters[r]->begins + counters[r]->enters;
    const double n = static_cast<double>(std::max<int64_t>(steps, 1));
    state.counters["allocs_per_step"] = static_cast<double>(vxbench::Allocations() - allocs) / n;
    state.counters["bullet_allocs_per_step"] = static_cast<double>(g_bulletAllocs.load() - bulletAllocs) / n;
    state.counters["begins_enters_per_step"] = events / n;
    state.counters["colliders"] = world.ColliderCount();
    // Uses the stored normal, so the compiler cannot treat the callback's work as dead.
    benchmark::DoNotOptimize(counters[0]->lastNormalY);
    e.Reset();
}
BENCHMARK(BM_PhysicsRace)->Unit(benchmark::kMicrosecond);

// The same scene written against Bullet: static rigid bodies, no-response trigger objects, capsule bodies
// with rotation locked, and the touching pairs compared with the last step's after each step.
struct RawScene {
    // The order of these members matters. The world takes plain pointers to the four objects above
    // it, so it must be created after them, and reverse destruction then removes it before them.
    std::unique_ptr<btDefaultCollisionConfiguration> config =
        std::make_unique<btDefaultCollisionConfiguration>();
    std::unique_ptr<btCollisionDispatcher> dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    std::unique_ptr<btDbvtBroadphase> broadphase = std::make_unique<btDbvtBroadphase>();
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver =
        std::make_unique<btSequentialImpulseConstraintSolver>();
    std::unique_ptr<btDiscreteDynamicsWorld> world = std::make_unique<btDiscreteDynamicsWorld>(
        dispatcher.get(), broadphase.get(), solver.get(), config.get());
    // Bullet takes half extents: 3, 0.5 and 1 describe the same 6 x 1 x 2 box as the component
    // scene.
    btBoxShape roadShape{btVector3(3.f, 0.5f, BoxLength / 2)};
    btBoxShape ringShape{btVector3(3.f, 1.5f, 0.25f)};
    // Bullet's capsule height excludes the caps: 1.0 + 2 x 0.4 gives the full height of 1.8.
    btCapsuleShape racerShape{0.4f, 1.0f};
    std::vector<std::unique_ptr<btRigidBody>> roads;
    std::vector<std::unique_ptr<btCollisionObject>> rings;
    std::unique_ptr<btRigidBody> racers[RacerCount];
    // Two touching objects, ordered by address. Step stores the lower address in a, so a contact
    // yields the same key whichever way round Bullet reports it.
    struct Pair {
        const btCollisionObject* a;
        const btCollisionObject* b;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    };
    std::vector<Pair> touching, found;
    int begins = 0, ends = 0;
    float lastNormalY = 0.f;

    RawScene() {
        world->setGravity(btVector3(0, -9.81f, 0));
        // Bullet then refreshes the bounds of active objects only, which spares the work for
        // hundreds of static ones in each step.
        world->setForceUpdateAllAabbs(false);
        for (int i = 0; i < BoxCount; ++i) {
            // Mass 0 makes the body static. There is no motion state, so the transform is set
            // directly, and before the body is added, because adding it computes its bounds for
            // the broadphase.
            btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, &roadShape);
            auto body = std::make_unique<btRigidBody>(ci);
            const glm::vec3 c = BoxCenter(i);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
            world->addRigidBody(body.get());
            roads.push_back(std::move(body));
        }
        for (int k = 0; k < TriggerCount; ++k) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&ringShape);
            o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 btCollisionObject::CF_STATIC_OBJECT);
            const glm::vec3 c = TriggerCenter(k);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
            // The XOR clears the static bit from the mask, so triggers are never paired with the
            // road boxes they stand over.
            world->addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                      btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            // A sleeping object counts as inactive, so the bounds refresh skips it. Bullet puts
            // static rigid bodies to sleep when they are added, but not plain collision objects.
            o->forceActivationState(ISLAND_SLEEPING);
            rings.push_back(std::move(o));
        }
        for (int r = 0; r < RacerCount; ++r) {
            btVector3 inertia(0, 0, 0);
            btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &racerShape, inertia);
            racers[r] = std::make_unique<btRigidBody>(ci);
            // A raw body's origin is the capsule's centre, hence y = 0.9 where the component scene
            // places the object at 0.
            racers[r]->setWorldTransform(btTransform(
                btQuaternion::getIdentity(), btVector3(RacerX[r], 0.9f, 2.f + static_cast<float>(r))));
            racers[r]->setAngularFactor(0);
            // Keeps Bullet from putting a racer to sleep, so every step does the full work.
            racers[r]->forceActivationState(DISABLE_DEACTIVATION);
            world->addRigidBody(racers[r].get());
        }
        // Up to 64 touching pairs, the lists never allocate during a step.
        touching.reserve(64);
        found.reserve(64);
    }
    // The bodies are declared after the world and thus destroyed before it. Removing them here
    // keeps the world from holding pointers to freed objects.
    ~RawScene() {
        for (auto& r : racers) world->removeRigidBody(r.get());
        for (auto& o : rings) world->removeCollisionObject(o.get());
        for (auto& b : roads) world->removeRigidBody(b.get());
    }

    // Steers the racers, advances the simulation once, then derives begins and ends by comparing
    // two sorted pair lists. The push has to be applied anew each time, because Bullet clears the
    // forces after a step.
    void Step() {
        for (int r = 0; r < RacerCount; ++r) {
            btRigidBody* b = racers[r].get();
            const btVector3 p = b->getWorldTransform().getOrigin();
            Steer(
                RacerSpeed[r], p.z(),
                [b] {
                    const btVector3& v = b->getLinearVelocity();
                    return glm::vec3(v.x(), v.y(), v.z());
                },
                [b](glm::vec3 v) { b->setLinearVelocity(btVector3(v.x, v.y, v.z)); },
                [b] { b->applyCentralForce(btVector3(0, 0, PushForce)); },
                [b, p] {
                    btTransform t = b->getWorldTransform();
                    t.setOrigin(btVector3(p.x(), p.y(), p.z() - (TrackEnd - 20.f)));
                    b->setWorldTransform(t);
                    // The interpolation transform moves too, or it would stay 980 units away from
                    // the body.
                    b->setInterpolationWorldTransform(t);
                });
        }
        // With 0 substeps Bullet advances by exactly the given 0.02 s in one go, instead of
        // collecting time for its fixed internal step.
        world->stepSimulation(0.02f, 0);
        found.clear();
        const int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            // A manifold can exist while only the bounds overlap; without contact points the pair
            // is not touching.
            if (m->getNumContacts() == 0) continue;
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            found.push_back(a < b ? Pair{a, b} : Pair{b, a});
        }
        std::sort(found.begin(), found.end());
        // Begins: in found, not in touching; ends: the other way round.
        size_t i = 0, j = 0;
        // Walks both lists in step, which works only because both are sorted. With touching {A, B}
        // and found {B, C}, A ends, B advances both indices, and C begins.
        while (i < touching.size() || j < found.size()) {
            if (j == found.size() || (i < touching.size() && touching[i] < found[j])) {
                ++ends;
                ++i;
            } else if (i == touching.size() || found[j] < touching[i]) {
                ++begins;
                const btPersistentManifold* m = nullptr;
                // The pair does not remember its manifold, so it is searched for again, in either
                // body order. The count n still holds, as nothing has been simulated since it was
                // read.
                for (int k = 0; k < n && !m; ++k) {
                    const btPersistentManifold* c = dispatcher->getManifoldByIndexInternal(k);
                    if (c->getNumContacts() &&
                        ((c->getBody0() == found[j].a && c->getBody1() == found[j].b) ||
                         (c->getBody0() == found[j].b && c->getBody1() == found[j].a)))
                        m = c;
                }
                if (m) lastNormalY = m->getContactPoint(0).m_normalWorldOnB.y();
                ++j;
            } else {
                ++i;
                ++j;
            }
        }
        // The current pairs become the base for the next step, and the old list's storage is
        // reused.
        touching.swap(found);
    }
};

// Runs the same warm-up and counters as BM_PhysicsRace, so the difference in time is the cost of
// the engine's layer.
void BM_PhysicsRawBullet(benchmark::State& state) {
    RawScene scene;
    for (int i = 0; i < WarmUpSteps; ++i) scene.Step();
    const size_t allocs = vxbench::Allocations(), bulletAllocs = g_bulletAllocs.load();
    const int eventsBefore = scene.begins;
    int64_t steps = 0;
    for (auto _ : state) {
        scene.Step();
        ++steps;
    }
    const double n = static_cast<double>(std::max<int64_t>(steps, 1));
    state.counters["allocs_per_step"] = static_cast<double>(vxbench::Allocations() - allocs) / n;
    state.counters["bullet_allocs_per_step"] = static_cast<double>(g_bulletAllocs.load() - bulletAllocs) / n;
    // Trigger overlaps also appear as manifolds, so begins alone covers what the other benchmark
    // counts as begins plus enters.
    state.counters["begins_enters_per_step"] = (scene.begins - eventsBefore) / n;
    benchmark::DoNotOptimize(scene.lastNormalY);
}
BENCHMARK(BM_PhysicsRawBullet)->Unit(benchmark::kMicrosecond);

}  // namespace
