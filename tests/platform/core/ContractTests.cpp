/*
 * Breaks engine rules on purpose and checks both the count in a ContractTrap and the state left
 * behind. The rules concern which thread may reach the engine, destroying objects from their own
 * callbacks, and non-finite vectors given to a body. A trap is created before the offending calls,
 * and its count adds up over the whole test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "platform/core/Contract.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "tests/EngineFixture.h"

namespace {

using vxtest::EngineTest;

// Broken contracts count once per check where the build checks them, never elsewhere.
int Expected(int broken) {
    return vx::kContractsChecked ? broken : 0;
}

TEST(Contract, TheMainThreadIsTheOneThatStartedTheProgram) {
    EXPECT_TRUE(vx::OnMainThread());
    bool onWorker = true;
    // Joining before the read makes the worker's write visible. The flag starts as true, so the
    // check passes only if the worker really stored false.
    std::thread([&] { onWorker = vx::OnMainThread(); }).join();
    EXPECT_FALSE(onWorker);
}

TEST(Contract, TheEngineReachedFromAWorkerThreadBreaksItsContract) {
    vx::ContractTrap trap;
    std::thread([] { (void)&vx::Engine::Get(); }).join();
    EXPECT_EQ(trap.Count(), Expected(1));
    (void)&vx::Engine::Get();
    EXPECT_EQ(trap.Count(), Expected(1)) << "the main thread may";
}

// Destroys its own object at once from its frame step.
struct SelfDestroyer : vx::Component {
    bool* afterwards = nullptr;  // set when the step goes on after the call, still inside a live object
    // Touching Object() after the call is valid only because destruction is put off while the
    // callback runs, which is why the test using this is skipped where callbacks are not tracked.
    void OnFrame() override {
        vx::Engine::Get().DestroyImmediate(Object());
        *afterwards = Object() != nullptr && Object()->IsAlive();
    }
};

TEST_F(EngineTest, DestroyingAnObjectAtOnceFromItsOwnCallbackWaitsForTheEndOfTheFrame) {
    if (!vx::kContractsChecked) GTEST_SKIP() << "Release does not track running callbacks";
    vx::ContractTrap trap;
    vx::SceneObject* parent = Make("Parent");
    vx::SceneObject* o = Make("Self", parent->GetTransform());
    vx::Ref<vx::SceneObject> ref(o);
    bool afterwards = false;
    o->AddComponent<SelfDestroyer>()->afterwards = &afterwards;
    Step();
    EXPECT_TRUE(afterwards);
    EXPECT_FALSE(ref) << "gone at the end of that frame";
    EXPECT_EQ(trap.Count(), 1);

    // From a child's callback the parent waits too; an unrelated object goes at once.
    struct ParentDestroyer : vx::Component {
        vx::SceneObject* other = nullptr;
        bool* otherGone = nullptr;
        void OnFrame() override {
            vx::Ref<vx::SceneObject> otherRef(other);
            vx::Engine::Get().DestroyImmediate(other);
            *otherGone = !otherRef;
            // The parent owns the object whose callback is running, so this one is deferred and
            // counted, unlike the call on `other`.
            vx::Engine::Get().DestroyImmediate(Object()->Parent());
        }
    };
    vx::Ref<vx::SceneObject> parentRef(parent);
    auto* d = Make("Child", parent->GetTransform())->AddComponent<ParentDestroyer>();
    bool otherGone = false;
    // Both pointers must be set before Step, as OnFrame uses them unchecked.
    d->other = Make("Other");
    d->otherGone = &otherGone;
    Step();
    EXPECT_TRUE(otherGone);
    EXPECT_FALSE(parentRef);
    EXPECT_EQ(trap.Count(), 2);
}

TEST_F(EngineTest, NonFiniteVectorsIntoABodyAreRefusedAndLeaveItAsItWas) {
    vx::ContractTrap trap;
    auto* rb = Make("Body")->AddComponent<vx::Rigidbody>();
    // A known finite velocity shows that a refused call keeps the old value instead of zeroing it.
    rb->SetVelocity({1.f, 2.f, 3.f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    rb->SetVelocity({nan, 0.f, 0.f});
    rb->SetAngularVelocity({0.f, inf, 0.f});
    rb->AddForce({0.f, 0.f, -inf}, vx::ForceMode::VelocityChange);
    rb->AddTorque({nan, nan, nan});
    EXPECT_EQ(rb->Velocity(), glm::vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(rb->AngularVelocity(), glm::vec3(0.f));
    // One count per refused call, not per bad component: the torque with three NaNs adds just one.
    EXPECT_EQ(trap.Count(), Expected(4));
}

}  // namespace
