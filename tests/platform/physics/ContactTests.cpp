/*
 * Runs the physics world with boxes, meshes and capsule racers and checks the contact and trigger
 * callbacks that reach scene objects. The usual course is to place objects, attach a ContactProbe
 * that logs callbacks by kind and by the other object's tag, advance with Steps or whole frames,
 * and then count the log entries and check normals and resting positions. A step is 0.02 seconds,
 * so distances follow from speed and step count. Several tests change or destroy objects in the
 * middle of a contact to pin down when it ends and who is still told.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/physics/MeshCollider.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace {

using vxtest::ContactProbe;

class ContactTest : public vxtest::PhysicsTest {};

TEST_F(ContactTest, CapsuleLandingOnBoxTopGetsExactUpNormalAndEndsWhenLifted) {
    Floor();
    vx::SceneObject* racer = Racer({1.37f, 1.f, -2.61f});
    ContactProbe* probe = Probe(racer);
    Steps(60);
    ASSERT_EQ(probe->Count("begin", "Plane"), 1);
    const ContactProbe::Entry* begin = probe->First("begin", "Plane");
    // Without this check an empty contact list would let the loop below pass without comparing a
    // single normal.
    ASSERT_FALSE(begin->contacts.empty());
    for (const vx::ContactPoint& c : begin->contacts) {
        EXPECT_EQ(c.normal, glm::vec3(0.f, 1.f, 0.f));  // exact: the game compares with ==
        EXPECT_NEAR(c.point.y, 0.f, 1e-3f);
    }
    EXPECT_NEAR(racer->GetTransform()->Position().y, 0.f, 0.02f);  // resting on the top face
    EXPECT_EQ(probe->Count("end"), 0);

    racer->GetTransform()->SetPosition({1.37f, 3.f, -2.61f});
    Steps(1);
    // Moving the transform away is enough to end the contact on the next step; the body need not
    // leave by its own motion.
    EXPECT_EQ(probe->Count("end", "Plane"), 1);
    Steps(80);  // falls back down: a second, separate contact
    EXPECT_EQ(probe->Count("begin", "Plane"), 2);
    EXPECT_EQ(probe->Count("end", "Plane"), 1);
}

TEST_F(ContactTest, RunningIntoTheBackFaceOfABoxGetsExactBackwardNormal) {
    Floor();
    // Centred at z = 5 with a depth of 1, the block has its near face at z = 4.5. The racer would
    // cover 10 units in the 100 steps, so staying short of 4.5 shows that it was stopped.
    Box("Block", "BeatBack", {0.f, 1.f, 5.f}, {4.f, 2.f, 1.f});
    vx::SceneObject* racer = Racer({0.f, 0.f, 0.f});
    racer->AddComponent<vxtest::Runner>()->speed = 5.f;
    ContactProbe* probe = Probe(racer);
    Steps(100);
    const ContactProbe::Entry* hit = probe->First("begin", "BeatBack");
    ASSERT_NE(hit, nullptr);
    ASSERT_FALSE(hit->contacts.empty());
    EXPECT_EQ(hit->contacts[0].normal, glm::vec3(0.f, 0.f, -1.f));
    EXPECT_NEAR(hit->contacts[0].point.z, 4.5f, 1e-3f);
    EXPECT_LT(racer->GetTransform()->Position().z, 4.5f);  // the block stops it
}

TEST_F(ContactTest, NormalsPointFromTheOtherObjectTowardTheReceiver) {
    vx::SceneObject* floor = Floor();
    ContactProbe* floorProbe = Probe(floor);
    vx::SceneObject* racer = Racer({0.f, 0.5f, 0.f});
    Steps(40);
    const ContactProbe::Entry* fromRacer = Probe(racer)->First("begin", "Plane");
    const ContactProbe::Entry* fromFloor = floorProbe->First("begin", "Player");
    ASSERT_TRUE(fromRacer && fromFloor);
    // Both sides report the same touch with opposite normals: up for the racer, down for the
    // floor.
    EXPECT_EQ(fromRacer->contacts[0].normal, glm::vec3(0.f, 1.f, 0.f));
    EXPECT_EQ(fromFloor->contacts[0].normal, glm::vec3(0.f, -1.f, 0.f));
    EXPECT_EQ(fromFloor->other.Get(), racer);
}

TEST_F(ContactTest, TriggerReportsOneEntryAndOneExitPerPass) {
    Floor();
    // The last argument makes the box a trigger. It is 0.5 deep and the racer advances 0.08 a
    // step, so the overlap lasts several steps and still has to count as one entry and one exit.
    vx::SceneObject* ring = Box("Ring", "SpeedUp", {0.f, 1.5f, 5.f}, {4.f, 3.f, 0.5f}, true);
    ContactProbe* ringProbe = Probe(ring);
    vx::SceneObject* racer = Racer({0.f, 0.f, 0.f});
    racer->AddComponent<vxtest::Runner>()->speed = 4.f;
    ContactProbe* probe = Probe(racer);
    Steps(150);  // 12 units: through the ring and out
    EXPECT_EQ(probe->Count("enter", "SpeedUp"), 1);
    EXPECT_EQ(probe->Count("exit", "SpeedUp"), 1);
    EXPECT_EQ(ringProbe->Count("enter", "Player"), 1);
    EXPECT_EQ(probe->Count("begin", "SpeedUp"), 0);  // a trigger never collides
    EXPECT_GT(racer->GetTransform()->Position().z, 10.f);

    // Jumping back must not leave an old overlap behind. The counts run on from the first pass, so
    // 2 means one more of each.
    racer->GetTransform()->SetPosition({0.f, 0.f, 0.f});  // second pass
    Steps(150);
    EXPECT_EQ(probe->Count("enter", "SpeedUp"), 2);
    EXPECT_EQ(probe->Count("exit", "SpeedUp"), 2);
    EXPECT_EQ(ringProbe->Count("exit", "Player"), 2);
}

TEST_F(ContactTest, BodyDestroyedInItsOwnContactCallbackGetsNoFurtherCallbacks) {
    // The racer lands on the seam of two boxes: two contacts begin in the same step.
    vx::SceneObject* left = Box("Left", "Plane", {-1.f, -0.5f, 0.f}, {2.f, 1.f, 4.f});
    vx::SceneObject* right = Box("Right", "Plane", {1.f, -0.5f, 0.f}, {2.f, 1.f, 4.f});
    ContactProbe* lp = Probe(left);
    ContactProbe* rp = Probe(right);
    vx::SceneObject* racer = Racer({0.f, 0.3f, 0.f});
    ContactProbe* probe = Probe(racer);
    int racerCalls = 0;
    // The probe's own log goes away with the racer, so the calls are counted in a local variable
    // that outlives it.
    probe->calls = &racerCalls;
    probe->onBegin = [racer](const vx::Collision&) { vx::Engine::Get().Destroy(racer); };
    // The reference turns false once the object is destroyed, which lets the test ask about the
    // racer without touching freed memory.
    vx::Ref<vx::SceneObject> alive(racer);
    // Whole frames are run here, so that the destruction asked for inside a callback is carried
    // out as part of the frame.
    for (int i = 0; i < 10; ++i) vx::Frame::Get().Run(0.1);  // five steps a frame
    EXPECT_FALSE(alive);
    EXPECT_EQ(racerCalls, 1);
    // The racer got exactly one callback; the floor saw each contact begin and, once the racer had left
    // the world, end, with the tag kept after the racer was freed.
    ASSERT_EQ(lp->log.size(), 2u);
    ASSERT_EQ(rp->log.size(), 2u);
    for (ContactProbe* p : {lp, rp}) {
        EXPECT_EQ(p->log[0].kind, "begin");
        EXPECT_EQ(p->log[1].kind, "end");
        EXPECT_EQ(p->log[1].tag, "Player");
    }
}

TEST_F(ContactTest, ObjectDestroyedInACallbackLeavesTheWorldBeforeTheNextStep) {
    vx::SceneObject* floor = Floor();
    vx::SceneObject* racer = Racer({0.f, 0.3f, 0.f});
    Probe(racer)->onBegin = [floor](const vx::Collision& c) {
        if (c.tag == "Plane") vx::Engine::Get().Destroy(floor);
    };
    const float before = racer->GetTransform()->Position().y;
    vx::Frame::Get().Run(0.1);  // lands in one of these five steps; the floor is gone for the next ones
    vx::Frame::Get().Run(0.1);
    EXPECT_LT(racer->GetTransform()->Position().y, before - 0.2f);  // nothing holds it any more
}

// One way to take the floor away. The name becomes part of the test's name, and remove is a plain
// function pointer, so the lambdas below cannot capture anything.
struct Removal {
    const char* name;
    void (*remove)(vx::SceneObject* floor);
};

class RemovalTest : public vxtest::PhysicsTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(RemovalTest, RemovingTheFloorEndsTheContactAtOnceAndTheRacerFalls) {
    vx::SceneObject* floor = Floor();
    vx::SceneObject* racer = Racer({0.f, 0.05f, 0.f});
    ContactProbe* probe = Probe(racer);
    Steps(20);
    ASSERT_EQ(probe->Count("begin", "Plane"), 1);
    GetParam().remove(floor);
    Steps(2);
    // The end is reported within two steps of the removal. The checks after 30 more steps make
    // sure that it is not repeated and that no new contact begins.
    EXPECT_EQ(probe->Count("end", "Plane"), 1);
    Steps(30);
    EXPECT_EQ(probe->Count("end", "Plane"), 1);
    EXPECT_EQ(probe->Count("begin", "Plane"), 1);
    // Below the old surface, so the floor no longer holds the racer. This matters most for
    // MakeTrigger, where the collider stays in place and enabled.
    EXPECT_LT(racer->GetTransform()->Position().y, -0.5f);
}

// The last lambda names the cases by their text instead of by index, as in Ways/RemovalTest with
// the ending /DisableCollider. GoogleTest requires such names to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, RemovalTest,
    ::testing::Values(
        Removal{"DisableCollider",
                [](vx::SceneObject* f) { f->GetComponent<vx::BoxCollider>()->SetEnabled(false); }},
        Removal{"DeactivateObject", [](vx::SceneObject* f) { f->SetActive(false); }},
        Removal{"DestroyObject", [](vx::SceneObject* f) { vx::Engine::Get().Destroy(f); }},
        Removal{"MakeTrigger",
                [](vx::SceneObject* f) { f->GetComponent<vx::BoxCollider>()->SetTrigger(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, StaticColliderMovedByItsTransformCollidesWhereItIsDrawn) {
    Floor();
    // At z = 40 the block is out of reach: 65 steps at speed 4 cover 5.2 units. A contact can
    // therefore come only from its new place at z = 3, where the near face is at 2.5.
    vx::SceneObject* block = Box("Block", "BeatBack", {0.f, 1.f, 40.f}, {4.f, 2.f, 1.f});
    vx::SceneObject* racer = Racer({0.f, 0.f, 0.f});
    racer->AddComponent<vxtest::Runner>()->speed = 4.f;
    ContactProbe* probe = Probe(racer);
    Steps(5);
    block->GetTransform()->SetPosition({0.f, 1.f, 3.f});  // a moving obstacle slides in
    Steps(60);
    ASSERT_EQ(probe->Count("begin", "BeatBack"), 1);
    EXPECT_EQ(probe->First("begin", "BeatBack")->contacts[0].normal, glm::vec3(0.f, 0.f, -1.f));
    EXPECT_LT(racer->GetTransform()->Position().z, 2.5f);
}

TEST_F(ContactTest, LayerMatrixFromTheSettingsKeepsDiscardedPolesOffRacers) {
    Floor();
    vx::SceneObject* racer = Racer({0.f, 0.f, 0.f});
    racer->SetLayer(vx::PhysicsLayers::Get().NameToLayer("Racer"));
    // Placed straight above the racer, so it would land on the capsule if their layers collided.
    vx::SceneObject* pole = Box("Pole", "Untagged", {0.f, 3.f, 0.f}, {0.2f, 0.2f, 1.f});
    pole->SetLayer(8);
    pole->AddComponent<vx::Rigidbody>();
    ContactProbe* poleProbe = Probe(pole);
    Steps(80);
    EXPECT_EQ(poleProbe->Count("begin", "Player"), 0);  // fell through the racer
    EXPECT_EQ(poleProbe->Count("begin", "Plane"), 1);   // and landed on the track
    // The pole is 0.2 high, so its centre rests 0.1 above the track.
    EXPECT_NEAR(pole->GetTransform()->Position().y, 0.1f, 0.02f);
}

TEST_F(ContactTest, ColliderOnAChildObjectMovesWithTheBodyAndReportsItself) {
    Floor();
    vx::SceneObject* body = Make("Body");
    body->SetTag("Player");
    body->GetTransform()->SetPosition({0.f, 2.f, 0.f});
    // With rotation frozen the body stays upright on its small foot instead of tipping over.
    body->AddComponent<vx::Rigidbody>()->SetFreezeRotation(true);
    body->AddComponent<vx::BoxCollider>()->SetSize({1.f, 1.f, 1.f});
    vx::SceneObject* foot = Make("Foot", body->GetTransform());
    // The foot's underside is 1.25 below the body's origin and the body's own box reaches down
    // 0.5, so the foot touches first.
    foot->GetTransform()->SetLocalPosition({0.f, -1.f, 0.f});
    auto* footBox = foot->AddComponent<vx::BoxCollider>();
    footBox->SetSize({0.5f, 0.5f, 0.5f});
    vx::Collider* landed = nullptr;
    // The callback arrives at the object with the Rigidbody, while thisCollider names the child's
    // box that made the contact.
    Probe(body)->onBegin = [&landed](const vx::Collision& c) { landed = c.thisCollider.Get(); };
    Steps(80);
    // The foot has no Rigidbody of its own and belongs to the one on its parent.
    EXPECT_EQ(footBox->AttachedRigidbody(), body->GetComponent<vx::Rigidbody>());
    EXPECT_EQ(landed, footBox);
    EXPECT_NEAR(foot->GetTransform()->Position().y, 0.25f, 0.02f);  // the foot stands on the floor
}

TEST_F(ContactTest, RacerRunsOverTheInnerEdgeOfATriangleMeshWithTheFaceNormal) {
    // The racer is created before the road in one pass and after it in the other, so that the
    // result does not depend on which object comes first in the pair.
    for (bool meshFirst : {true, false}) {  // either side of Bullet's pair
        vx::SceneObject* racer = meshFirst ? nullptr : Racer({0.3f, 0.5f, -3.f});
        vx::SceneObject* road = Make("Road");
        road->SetTag("Plane");
        // The two triangles share the edge from (-3, 0, -5) to (3, 0, 5), which passes x = 0.3 at
        // z = 0.5. Their index order makes both faces point up: for the first, (6, 0, 10) x (6, 0,
        // 0) points along +y.
        road->AddComponent<vx::MeshCollider>()->SetMesh({{-3, 0, -5}, {3, 0, -5}, {3, 0, 5}, {-3, 0, 5}},
                                                        {0, 2, 1, 0, 3, 2});
        if (meshFirst) racer = Racer({0.3f, 0.5f, -3.f});
        racer->AddComponent<vxtest::Runner>()->speed = 3.f;  // crosses the diagonal edge near z = 0.5
        ContactProbe* probe = Probe(racer);
        // At speed 3 the 120 steps cover 7.2 units, from z = -3 to about 4.2: past the shared edge
        // but short of the end of the road at z = 5.
        Steps(120);
        ASSERT_EQ(probe->Count("begin", "Plane"), 1) << meshFirst;
        EXPECT_GT(probe->First("begin", "Plane")->contacts[0].normal.y, 0.9999f) << meshFirst;
        EXPECT_EQ(probe->Count("end", "Plane"), 0) << meshFirst;  // no hop at the edge
        EXPECT_NEAR(racer->GetTransform()->Position().y, 0.f, 0.02f) << meshFirst;
        EXPECT_GT(racer->GetTransform()->Position().z, 2.f) << meshFirst;
        // Both objects are removed at once, so the next pass does not start with a leftover racer
        // or a second road in the same place.
        vx::Engine::Get().DestroyImmediate(racer);
        vx::Engine::Get().DestroyImmediate(road);
    }
}

}  // namespace
