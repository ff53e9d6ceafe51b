/*
 * Checks how a transform combines with its parents, holds its world pose when it gets a new
 * parent, reads back Euler angles in degrees and shows changes made above it. Each test builds its
 * objects with Make and works through GetTransform. Positions, directions and angles are compared
 * axis by axis within a tolerance, because rotation leaves small rounding errors.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "tests/EngineFixture.h"

namespace {

using vxtest::EngineTest;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(EngineTest, WorldPoseComposesThroughParents) {
    vx::SceneObject* p = Make("P");
    vx::SceneObject* c = Make("C", p->GetTransform());
    p->GetTransform()->SetPosition({10, 0, 0});
    p->GetTransform()->SetEulerAngles({0, 90, 0});
    p->GetTransform()->SetLocalScale({2, 2, 2});
    c->GetTransform()->SetLocalPosition({0, 0, 1});
    // +z of the parent points along world +x after a 90 degree turn about y.
    ExpectNear(c->GetTransform()->Position(), {12, 0, 0});
    // A direction takes the turn but neither the scale of 2 nor the offset, so it keeps length 1.
    ExpectNear(p->GetTransform()->TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(p->GetTransform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // Writing a world position runs the chain backwards: (10, 4, 0) less the parent's (10, 0, 0)
    // leaves 4 up, which the turn about y does not touch and the scale halves to 2.
    c->GetTransform()->SetPosition({10, 4, 0});
    ExpectNear(c->GetTransform()->LocalPosition(), {0, 2, 0});
}

TEST_F(EngineTest, SetParentKeepsWorldPose) {
    vx::SceneObject* a = Make("A");
    vx::SceneObject* b = Make("B");
    a->GetTransform()->SetPosition({1, 2, 3});
    b->GetTransform()->SetPosition({5, 5, 5});
    b->GetTransform()->SetEulerAngles({0, 0, 45});
    a->GetTransform()->SetParent(b->GetTransform());
    ExpectNear(a->GetTransform()->Position(), {1, 2, 3});
    EXPECT_EQ(b->GetTransform()->ChildCount(), 1);
    a->GetTransform()->SetParent(nullptr, false);
    ExpectNear(a->GetTransform()->Position(), a->GetTransform()->LocalPosition());
}

// Angles read back are brought into one turn from 0: -90 returns as 270 and 370 as 10.
TEST_F(EngineTest, EulerAnglesRoundTrip) {
    struct Case {
        glm::vec3 in, out;
    };
    const Case cases[] = {{{0, 0, 0}, {0, 0, 0}},
                          {{30, 45, 60}, {30, 45, 60}},
                          {{0, -90, 0}, {0, 270, 0}},
                          {{10, 370, 0}, {10, 10, 0}},
                          {{0, 0, 180}, {0, 0, 180}}};
    for (const Case& c : cases) {
        vx::SceneObject* o = Make("E");
        o->GetTransform()->SetEulerAngles(c.in);
        ExpectNear(o->GetTransform()->EulerAngles(), c.out, 1e-2f);
    }
}

TEST_F(EngineTest, VersionMovesWithAncestors) {
    vx::SceneObject* p = Make("P");
    vx::SceneObject* c = Make("C", p->GetTransform());
    // Taken before the parent moves. The child is not written afterwards, so a new number can only
    // come from its ancestor.
    const unsigned v = c->GetTransform()->Version();
    p->GetTransform()->SetPosition({0, 1, 0});
    EXPECT_NE(c->GetTransform()->Version(), v);
}

}  // namespace
