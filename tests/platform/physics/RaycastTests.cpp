/*
 * Casts rays through the shared PhysicsWorld at colliders placed by hand and compares the hit
 * object, distance, point and normal with values worked out from the shapes. Many tests cast
 * without running a step, so the query itself has to pick up colliders just added, moved, resized
 * or switched off. The expected distance is mostly the collider's centre minus half its depth
 * along the ray.
 */
#include <gtest/gtest.h>

#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace {

class RaycastTest : public vxtest::PhysicsTest {};

TEST_F(RaycastTest, FindsTheNearestOfTwoBoxesAndRespectsTheLayerMask) {
    vx::SceneObject* nearBox = Box("Near", "Handrail", {0.f, 0.f, 5.f}, {2.f, 2.f, 1.f});
    vx::SceneObject* farBox = Box("Far", "Plane", {0.f, 0.f, 10.f}, {2.f, 2.f, 1.f});
    // Layer 3 is what the mask ~(1u << 3) below leaves out, which lets the ray reach the far box.
    nearBox->SetLayer(3);
    // This trigger is the closest of the three, with its face at 2 - 0.25 = 1.75, so it would win
    // each unmasked cast if triggers were not skipped by default.
    Box("Ring", "SpeedUp", {0.f, 0.f, 2.f}, {2.f, 2.f, 0.5f}, true);
    struct Case {
        const char* name;
        uint32_t mask;
        float maxDistance;
        bool hitTriggers;
        // Null has two meanings: with distance 0 the ray must miss, otherwise the hit object is
        // simply not compared.
        const vx::SceneObject* expected;
        float distance;
    };
    // Each box is 1 deep, so the near face is at 5 - 0.5 = 4.5 and the far one at 10 - 0.5 = 9.5.
    // A reach of 4 therefore stops short of both.
    const Case cases[] = {
        {"nearest", vx::PhysicsLayers::DefaultRaycastLayers, vx::PhysicsWorld::Unlimited, false, nearBox,
         4.5f},
        {"mask skips the near box", ~(1u << 3), vx::PhysicsWorld::Unlimited, false, farBox, 9.5f},
        {"mask with neither", 1u << 7, vx::PhysicsWorld::Unlimited, false, nullptr, 0.f},
        {"too short", vx::PhysicsLayers::AllLayers, 4.f, false, nullptr, 0.f},
        {"triggers when asked", vx::PhysicsLayers::AllLayers, 60.f, true, nullptr, 1.75f},
    };
    for (const Case& c : cases) {
        auto hit = vx::PhysicsWorld::Get().Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, c.maxDistance, c.mask,
                                                   c.hitTriggers);
        if (c.distance == 0.f) {
            EXPECT_FALSE(hit) << c.name;
            continue;
        }
        ASSERT_TRUE(hit) << c.name;
        if (c.expected) {
            EXPECT_EQ(hit->object.Get(), c.expected) << c.name;
        }
        EXPECT_FLOAT_EQ(hit->distance, c.distance) << c.name;
        EXPECT_EQ(hit->normal, glm::vec3(0.f, 0.f, -1.f)) << c.name;
        // The ray starts at the origin along unit +z, so the hit point's z equals the distance.
        EXPECT_EQ(hit->point, glm::vec3(0.f, 0.f, c.distance)) << c.name;
    }
}

TEST_F(RaycastTest, UnlimitedRayStraightDownFindsTheTrackTopExactly) {
    // The floor is 300 long around z = 100 and so covers z from -50 to 250. The ray at z = 87.7
    // lands on it, the one at z = 400 does not.
    Floor({0.f, 0.f, 100.f}, {10.f, 1.f, 300.f});
    auto hit = vx::PhysicsWorld::Get().Raycast({1.3f, 50.f, 87.7f}, {0.f, -1.f, 0.f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->point, glm::vec3(1.3f, 0.f, 87.7f));
    EXPECT_EQ(hit->normal, glm::vec3(0.f, 1.f, 0.f));
    EXPECT_EQ(hit->object->Tag(), "Plane");
    EXPECT_FALSE(vx::PhysicsWorld::Get().Raycast({1.3f, 50.f, 400.f}, {0.f, -1.f, 0.f}));  // past the end
}

TEST_F(RaycastTest, ARayFromInsideAColliderDoesNotHitIt) {
    Floor();
    vx::SceneObject* racer = Racer({0.f, 0.f, 0.f});
    Steps(5);
    // The capsule spans 0 to 1.8 above the feet, so a start 0.5 above them lies inside it.
    const glm::vec3 from = racer->GetTransform()->Position() + glm::vec3(0.f, 0.5f, 0.f);
    auto hit = vx::PhysicsWorld::Get().Raycast(from, {0.f, -1.f, 0.f}, 2.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Tag(), "Plane");  // not the racer's own capsule
    // The floor's top is y = 0, so the distance down equals the height of the ray's start.
    EXPECT_NEAR(hit->distance, from.y, 1e-5f);
}

TEST_F(RaycastTest, HitsEveryShapeWhereItsSurfaceIs) {
    vx::SceneObject* ball = Make("Ball");
    ball->GetTransform()->SetPosition({0.f, 0.f, 10.f});
    ball->AddComponent<vx::SphereCollider>()->SetRadius(1.f);
    vx::SceneObject* pill = Make("Pill");
    pill->GetTransform()->SetPosition({5.f, 0.f, 10.f});
    auto* cap = pill->AddComponent<vx::CapsuleCollider>();
    cap->SetRadius(0.5f);
    cap->SetHeight(3.f);
    vx::SceneObject* ramp = Make("Ramp");
    ramp->GetTransform()->SetPosition({-5.f, 0.f, 10.f});
    // The triangle lies flat in the plane z = 10 once placed, and the ray at x = -5, y = 0 passes
    // through its inside.
    ramp->AddComponent<vx::MeshCollider>()->SetMesh({{-1, -1, 0}, {1, -1, 0}, {0, 2, 0}}, {0, 1, 2});
    vx::SceneObject* scaled = Box("Scaled", "Untagged", {10.f, 0.f, 10.f}, {1.f, 1.f, 1.f});
    // Only the transform is scaled, the collider's size stays 1, so the cast has to combine the
    // two: 1 * 4 is 4 long, with the front face at 10 - 2 = 8.
    scaled->GetTransform()->SetLocalScale({1.f, 1.f, 4.f});
    struct Case {
        glm::vec3 origin, dir;
        const vx::SceneObject* expected;
        float distance;
        glm::vec3 normal;
    };
    // The pill is 3 high with radius 0.5, so its straight part reaches 1 above and below the
    // centre. A ray at y = 0.8 still meets the side at 10 - 0.5 = 9.5, and one from y = 5
    // downwards meets the top cap at y = 1.5 after 3.5.
    const Case cases[] = {
        {{0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, ball, 9.f, {0.f, 0.f, -1.f}},
        {{5.f, 0.8f, 0.f}, {0.f, 0.f, 1.f}, pill, 9.5f, {0.f, 0.f, -1.f}},   // side of the cylinder
        {{5.f, 5.f, 10.f}, {0.f, -1.f, 0.f}, pill, 3.5f, {0.f, 1.f, 0.f}},   // top cap
        {{-5.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, ramp, 10.f, {0.f, 0.f, -1.f}},   // mesh triangle
        {{10.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, scaled, 8.f, {0.f, 0.f, -1.f}},  // box scaled to 4 long
    };
    for (const Case& c : cases) {
        auto hit = vx::PhysicsWorld::Get().Raycast(c.origin, c.dir);
        ASSERT_TRUE(hit) << c.expected->Name();
        EXPECT_EQ(hit->object.Get(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.expected->Name();
        EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.f, 1e-5f) << c.expected->Name();
    }
}

TEST_F(RaycastTest, NoRaycastLayerIsSkippedByTheDefaultMaskAndMovedCollidersAreHitWhereTheyAre) {
    vx::SceneObject* hidden = Box("Hidden", "Untagged", {0.f, 0.f, 3.f}, {2.f, 2.f, 1.f});
    hidden->SetLayer(vx::PhysicsLayers::NoRaycastLayer);
    vx::SceneObject* block = Box("Block", "Untagged", {0.f, 0.f, 30.f}, {2.f, 2.f, 1.f});
    auto hit = vx::PhysicsWorld::Get().Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.Get(), block);
    // The face is now at 8 - 0.5 = 7.5. An answer of 29.5 would mean the ray used the place where
    // the block was first put.
    block->GetTransform()->SetPosition({0.f, 0.f, 8.f});  // moved, no step yet
    hit = vx::PhysicsWorld::Get().Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 7.5f);
    // The mask comes after the reach in the argument list, so a distance has to be given too. With
    // all layers let in, the hidden box in front is found.
    EXPECT_TRUE(vx::PhysicsWorld::Get()
                    .Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 60.f, vx::PhysicsLayers::AllLayers)
                    ->object.Get() == hidden);
}

TEST_F(RaycastTest, ColliderUnderAMovedParentIsHitWhereTheParentTookIt) {
    vx::SceneObject* stage = Make("Stage");
    vx::SceneObject* block = Box("Block", "Untagged", {0.f, 0.f, 5.f}, {2.f, 2.f, 1.f});
    block->GetTransform()->SetParent(stage->GetTransform());
    Steps(1);
    // Only the parent's transform is written, and no step follows. The block is carried to z = 15,
    // so its face must be found at 14.5.
    stage->GetTransform()->SetPosition({0.f, 0.f, 10.f});
    auto hit = vx::PhysicsWorld::Get().Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 14.5f);
    EXPECT_EQ(hit->object.Get(), block);
}

TEST_F(RaycastTest, ARayRightAfterARaySeesEveryChangeBetweenThem) {
    vx::SceneObject* block = Box("Block", "Untagged", {0.f, 0.f, 10.f}, {2.f, 2.f, 1.f});
    // A miss is reported as -1, which no real distance can equal, so the checks below can compare
    // plain numbers.
    auto distance = [] {
        auto hit = vx::PhysicsWorld::Get().Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
        return hit ? hit->distance : -1.f;
    };
    ASSERT_FLOAT_EQ(distance(), 9.5f);
    ASSERT_FLOAT_EQ(distance(), 9.5f);  // nothing changed: the same answer
    // Each change below is followed by a cast with no step between: the move gives 6 - 0.5 = 5.5,
    // the new depth 6 - 1.5 = 4.5, and the box added last 2 - 0.5 = 1.5.
    block->GetTransform()->SetPosition({0.f, 0.f, 6.f});
    EXPECT_FLOAT_EQ(distance(), 5.5f);
    block->GetComponent<vx::BoxCollider>()->SetSize({2.f, 2.f, 3.f});
    EXPECT_FLOAT_EQ(distance(), 4.5f);
    block->GetComponent<vx::BoxCollider>()->SetEnabled(false);
    EXPECT_FLOAT_EQ(distance(), -1.f);
    // Enabling the collider again must bring back the resized box at 4.5.
    block->GetComponent<vx::BoxCollider>()->SetEnabled(true);
    EXPECT_FLOAT_EQ(distance(), 4.5f);
    Box("Nearer", "Untagged", {0.f, 0.f, 2.f}, {2.f, 2.f, 1.f});
    EXPECT_FLOAT_EQ(distance(), 1.5f);
}

}  // namespace
