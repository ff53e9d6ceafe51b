/*
 * Checks how a Rigidbody gathers forces, turns them into velocity and writes the result to its
 * object's transform. Tests drive the engine in frames of 0.02 s, one physics step each, and
 * compare with figures worked out by hand from mass, step length and drag. Several run a step
 * before acting on a fresh body, and those that make bodies in a loop destroy each one before the
 * next, since FreeBody puts them all at the same place.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetStore.h"
#include "platform/physics/SphereCollider.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace {

class RigidbodyTest : public vxtest::PhysicsTest {
protected:
    /// A free body (a small sphere) far from everything.
    static vx::Rigidbody* FreeBody(bool gravity, float mass = 1.f) {
        vx::SceneObject* o = Make("Free");
        o->GetTransform()->SetPosition({0.f, 100.f, 0.f});
        o->AddComponent<vx::SphereCollider>()->SetRadius(0.25f);
        auto* rb = o->AddComponent<vx::Rigidbody>();
        rb->SetUseGravity(gravity);
        rb->SetMass(mass);
        return rb;
    }
};

TEST_F(RigidbodyTest, FallsUnderGravityAndWritesThePoseBack) {
    vx::Rigidbody* rb = FreeBody(true);
    Steps(50);  // 1 s
    const glm::vec3 v = rb->Velocity();
    // Each of the 50 steps adds -9.81 * 0.02 = -0.1962 to the speed, which sums to -9.81.
    EXPECT_NEAR(v.y, -9.81f, 0.05f);
    // Semi-implicit Euler: y drops by g * dt^2 * (1 + 2 + ... + 50).
    EXPECT_NEAR(rb->GetTransform()->Position().y, 100.f - 9.81f * 0.0004f * 1275.f, 0.01f);
}

TEST_F(RigidbodyTest, AForceAddedInAFrameActsDuringOneStepOnly) {
    vx::Rigidbody* rb = FreeBody(false, 2.f);
    Steps(1);
    rb->AddForce({0.f, 0.f, 30.f});
    Step(1, 0.01);  // a frame without a physics step: the force waits for the next one
    EXPECT_FLOAT_EQ(rb->Velocity().z, 0.f);
    Step(1, 0.01);  // 0.02 s gathered: one step
    EXPECT_NEAR(rb->Velocity().z, 30.f / 2.f * 0.02f, 1e-6f);
    Steps(10);
    // Ten more steps without a new push leave the speed at 0.3, so the force was used up by its
    // one step.
    EXPECT_NEAR(rb->Velocity().z, 0.3f, 1e-6f);
}

TEST_F(RigidbodyTest, ForceModes) {
    struct Case {
        vx::ForceMode mode;
        float expectedVz;  // after one step, mass 2, vector (0, 0, 10)
    };
    // Force and Acceleration are spread over the 0.02 s step, the other two act in full. Force and
    // Impulse are divided by the mass of 2, the other two are not. This gives 0.1, 0.2, 5 and 10.
    const Case cases[] = {{vx::ForceMode::Force, 10.f / 2.f * 0.02f},
                          {vx::ForceMode::Acceleration, 10.f * 0.02f},
                          {vx::ForceMode::Impulse, 10.f / 2.f},
                          {vx::ForceMode::VelocityChange, 10.f}};
    for (const Case& c : cases) {
        vx::Rigidbody* rb = FreeBody(false, 2.f);
        Steps(1);
        rb->AddForce({0.f, 0.f, 10.f}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->Velocity().z, c.expectedVz, 1e-5f) << static_cast<int>(c.mode);
        // The next body starts at the same point, so this one must be gone first or the two
        // spheres would overlap and push each other.
        vx::Engine::Get().DestroyImmediate(rb->Object());
    }
}

TEST_F(RigidbodyTest, SetVelocityTakesEffectAtOnceAndDragDividesItEachStep) {
    vx::Rigidbody* rb = FreeBody(false);
    Steps(1);
    rb->SetVelocity({0.f, 0.f, 10.f});
    // Read back with no step between, so the setter must not wait for the next one.
    EXPECT_EQ(rb->Velocity(), glm::vec3(0.f, 0.f, 10.f));
    rb->SetDrag(2.f);
    Steps(1);
    // One step divides the speed by 1 + drag * dt = 1 + 2 * 0.02 = 1.04.
    EXPECT_NEAR(rb->Velocity().z, 10.f / 1.04f, 1e-4f);
    Steps(9);
    // With the step above this makes ten divisions, about 6.76.
    EXPECT_NEAR(rb->Velocity().z, 10.f / std::pow(1.04f, 10.f), 1e-3f);
}

TEST_F(RigidbodyTest, ASetVelocityDropsTheForceQueuedBeforeIt) {
    struct Case {
        bool forceAfter;  // a second force queued after the velocity was set
        float expectedVz;
    };
    // The first force must be gone in both cases. A force queued after the set still counts and
    // adds 30 * 0.02 = 0.6, giving 10.6 at the default mass.
    for (const Case& c : {Case{false, 10.f}, Case{true, 10.f + 30.f * 0.02f}}) {
        vx::Rigidbody* rb = FreeBody(false);
        Steps(1);
        rb->AddForce({0.f, 0.f, 30.f});
        rb->SetVelocity({0.f, 0.f, 10.f});
        if (c.forceAfter) rb->AddForce({0.f, 0.f, 30.f});
        Steps(1);
        EXPECT_NEAR(rb->Velocity().z, c.expectedVz, 1e-5f) << c.forceAfter;
        vx::Engine::Get().DestroyImmediate(rb->Object());
    }
    // An impulse adds to the velocity and keeps the queued push.
    vx::Rigidbody* rb = FreeBody(false);
    Steps(1);
    rb->AddForce({0.f, 0.f, 30.f});
    rb->AddImpulse({0.f, 0.f, 1.f});
    Steps(1);
    // The impulse gives 1 and the queued force 0.6. A result of 1 alone would mean the impulse had
    // dropped the force, as SetVelocity does.
    EXPECT_NEAR(rb->Velocity().z, 1.f + 30.f * 0.02f, 1e-5f);
}

TEST_F(RigidbodyTest, KinematicBodyDoesNotFallAndPushesDynamicBodies) {
    Floor();
    vx::SceneObject* pusher = Box("Pusher", "Untagged", {-2.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
    auto* krb = pusher->AddComponent<vx::Rigidbody>();
    krb->SetKinematic(true);
    vx::SceneObject* ball = Make("Ball");
    ball->GetTransform()->SetPosition({0.f, 0.5f, 0.f});
    ball->AddComponent<vx::SphereCollider>()->SetRadius(0.5f);
    ball->AddComponent<vx::Rigidbody>();
    Steps(10);
    for (int i = 0; i < 50; ++i) {  // slides the pusher 2.5 units along +x, through where the ball sits
        // The kinematic body is moved through its transform, 0.05 per step, and physics must turn
        // that into a push. The last position is x = 0.5.
        pusher->GetTransform()->SetPosition({-2.f + 0.05f * static_cast<float>(i + 1), 0.5f, 0.f});
        Steps(1);
    }
    EXPECT_FLOAT_EQ(pusher->GetTransform()->Position().y, 0.5f);
    // The pusher's front face ends at x = 1 and the ball's radius is 0.5, so its centre has to be
    // near 1.5 or beyond. The limit leaves 0.1 for slight overlap.
    EXPECT_GT(ball->GetTransform()->Position().x, 1.4f);  // pushed out of the way
    krb->SetKinematic(false);                             // and falls once it is dynamic again
    // The floor covers x from -5 to 5, so at x = -20 nothing is below and 30 steps of free fall
    // take the body about 1.8 down from y = 5.
    pusher->GetTransform()->SetPosition({-20.f, 5.f, 0.f});
    Steps(30);
    EXPECT_LT(pusher->GetTransform()->Position().y, 4.f);
}

TEST_F(RigidbodyTest, FreezeRotationKeepsTheBodyUpright) {
    for (bool freeze : {true, false}) {
        vx::Rigidbody* rb = FreeBody(false);
        rb->SetFreezeRotation(freeze);
        Steps(1);
        rb->AddTorque({0.f, 0.f, 5.f});
        Steps(10);
        const glm::quat q = rb->GetTransform()->Rotation();
        if (freeze) {
            // The constructor takes w first, so this is the identity. The comparison is exact
            // because a frozen body must not turn even slightly.
            EXPECT_EQ(q, glm::quat(1.f, 0.f, 0.f, 0.f));
            EXPECT_EQ(rb->AngularVelocity(), glm::vec3(0.f));
        } else {
            // For a rotation, w is the cosine of half the angle, so a value clearly below 1 proves
            // a turn. The absolute value is taken because q and -q are the same rotation.
            EXPECT_LT(std::fabs(q.w), 0.9999f);
        }
        vx::Engine::Get().DestroyImmediate(rb->Object());
    }
}

TEST_F(RigidbodyTest, ABodyUnfrozenAfterBeingFrozenTurnsAsOneNeverFrozen) {
    // Both runs take the same steps and the same torque and differ only in whether the first step
    // was spent frozen.
    auto turned = [](bool frozenFirst) {
        vx::Rigidbody* rb = FreeBody(false);
        rb->SetFreezeRotation(frozenFirst);
        Steps(1);
        rb->SetFreezeRotation(false);
        Steps(1);
        rb->AddTorque({0.f, 3.f, 5.f});
        Steps(10);
        const glm::quat q = rb->GetTransform()->Rotation();
        vx::Engine::Get().DestroyImmediate(rb->Object());
        return q;
    };
    const glm::quat never = turned(false);
    // Without a real turn here the equality below would hold for two bodies that never moved.
    EXPECT_LT(std::fabs(never.w), 0.9999f);
    // Exact equality means that freezing leaves no trace once it is lifted.
    EXPECT_EQ(turned(true), never);
}

TEST_F(RigidbodyTest, CenterOfMassIsTheColliderCentreUntilSet) {
    vx::SceneObject* racer = Racer({0.f, 10.f, 0.f});
    auto* rb = racer->GetComponent<vx::Rigidbody>();
    Steps(1);
    // No centre was set, so it comes from the capsule, whose own centre is 0.9 above the object's
    // position.
    EXPECT_NEAR(rb->CenterOfMass().y, 0.9f, 1e-6f);
    rb->SetCenterOfMass({0.f, 0.f, -1.35f});
    const glm::vec3 p = racer->GetTransform()->Position();
    // The racer's rotation is locked upright, so the local offset can be added to the position
    // without turning it.
    EXPECT_NEAR(glm::distance(rb->WorldCenterOfMass(), p + glm::vec3(0.f, 0.f, -1.35f)), 0.f, 1e-5f);
    rb->ResetCenterOfMass();
    EXPECT_NEAR(rb->CenterOfMass().y, 0.9f, 1e-6f);
}

TEST_F(RigidbodyTest, TemplatesSetTheEditorFields) {
    const nlohmann::json j = R"({
      "name": "Crate", "position": [0, 5, 0],
      "components": [
        {"type": "Rigidbody", "mass": 3, "useGravity": false, "isKinematic": true, "drag": 2,
         "freezeRotation": true, "centerOfMass": [0, 0, -1.35]},
        {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [2, 1, 4], "isTrigger": true},
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.5}
      ]})"_json;
    auto tree = vx::AssetStore::Get().BuildTree(vx::AssetJson::View(j), "test");
    vx::SceneObject* o = vx::Engine::Get().Instantiate(*tree);
    auto* rb = o->GetComponent<vx::Rigidbody>();
    auto* box = o->GetComponent<vx::BoxCollider>();
    auto* cap = o->GetComponent<vx::CapsuleCollider>();
    // The pointers are used right below, so a missing component has to stop the test here.
    ASSERT_TRUE(rb && box && cap);
    EXPECT_FLOAT_EQ(rb->Mass(), 3.f);
    EXPECT_FALSE(rb->UseGravity());
    EXPECT_TRUE(rb->IsKinematic());
    EXPECT_FLOAT_EQ(rb->Drag(), 2.f);
    EXPECT_TRUE(rb->FreezeRotation());
    // The value from the template wins over the centre the two colliders would give.
    EXPECT_EQ(rb->CenterOfMass(), glm::vec3(0.f, 0.f, -1.35f));
    EXPECT_EQ(box->Center(), glm::vec3(0.f, 0.5f, 0.f));
    EXPECT_EQ(box->Size(), glm::vec3(2.f, 1.f, 4.f));
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_FLOAT_EQ(cap->Height(), 1.5f);
    Steps(10);
    EXPECT_EQ(o->GetTransform()->Position(), glm::vec3(0.f, 5.f, 0.f));  // kinematic: stays put
    // The capsule finds the body on its own object, though the template never links the two.
    EXPECT_EQ(cap->AttachedRigidbody(), rb);
}

}  // namespace
