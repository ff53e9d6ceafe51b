/*
 * Checks vx::Transform on small object trees built with the fixture's Make: how world poses follow
 * from parents, what reparenting keeps, which angles are read back, and how versions and the list
 * of moved transforms report a change. Poses are brought up to date when read, so several tests
 * read a position on purpose to control which transforms are dirty before the next move. The last
 * test covers the NeedChild and NeedComponent lookups and the error text they raise.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <string>

#include "platform/core/ContentError.h"
#include "platform/core/SceneObject.h"
#include "tests/EngineFixture.h"

namespace {

using vxtest::EngineTest;

// The tolerance is absolute and applies to each axis on its own, so a failure shows which axis is
// off.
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
    // A direction takes the parent's turn but not its scale of 2, so the result has length 1.
    ExpectNear(p->GetTransform()->TransformDirection({0, 0, 1}), {1, 0, 0});
    // The inverse undoes the steps in reverse: 12 - 10 leaves 2 along x, the turn brings it back
    // to z, and the scale halves it to 1.
    ExpectNear(p->GetTransform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // Setting a world position stores a local one: (10, 4, 0) is 4 above the parent, and the scale
    // of 2 makes that a local y of 2.
    c->GetTransform()->SetPosition({10, 4, 0});
    ExpectNear(c->GetTransform()->LocalPosition(), {0, 2, 0});
}

TEST_F(EngineTest, SetParentKeepsWorldPose) {
    vx::SceneObject* a = Make("A");
    vx::SceneObject* b = Make("B");
    a->GetTransform()->SetPosition({1, 2, 3});
    b->GetTransform()->SetPosition({5, 5, 5});
    b->GetTransform()->SetEulerAngles({0, 0, 45});
    // By default the local pose is recomputed so that the object stays where it is in the world,
    // even under a turned parent.
    a->GetTransform()->SetParent(b->GetTransform());
    ExpectNear(a->GetTransform()->Position(), {1, 2, 3});
    EXPECT_EQ(b->GetTransform()->ChildCount(), 1);
    // With false the local values are kept instead. Without a parent, local and world positions
    // are the same.
    a->GetTransform()->SetParent(nullptr, false);
    ExpectNear(a->GetTransform()->Position(), a->GetTransform()->LocalPosition());
}

TEST_F(EngineTest, EulerAnglesRoundTrip) {
    struct Case {
        glm::vec3 in, out;
    };
    // Angles are read back in the range from 0 up to 360: -90 returns as 270 and 370 as 10.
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
    const unsigned v = c->GetTransform()->Version();
    p->GetTransform()->SetPosition({0, 1, 0});
    // Versions are compared for inequality alone; a change tells a reader that its cached pose is
    // out of date, here because of the parent's move.
    EXPECT_NE(c->GetTransform()->Version(), v);
}

// Marking stops at transforms already dirty; versions and the watch list must still see every move.
TEST_F(EngineTest, RepeatedMovesOfADirtyTreeStillChangeVersionsAndListWatchedDescendants) {
    vx::SceneObject* root = Make("R");
    vx::SceneObject* mid = Make("M", root->GetTransform());
    vx::SceneObject* leaf = Make("L", mid->GetTransform());
    vx::Transform* lt = leaf->GetTransform();
    lt->AddWatch();
    // The moved list is static and shared by all transforms, so it is emptied before the steps to
    // keep earlier moves out of the counts.
    vx::Transform::ClearMoved();
    struct Step {
        vx::Transform* moved;
        bool readBetween;  // read the leaf's pose after the move (cleans the chain)
    };
    // Steps that follow a read start from a clean chain, and those that follow a step without one
    // start from a dirty chain, so both states are covered for moves of the root and for moves
    // further down.
    const Step steps[] = {{root->GetTransform(), false}, {mid->GetTransform(), false},
                          {root->GetTransform(), true},  {mid->GetTransform(), true},
                          {root->GetTransform(), false}, {lt, false}};
    float x = 0;
    for (const Step& s : steps) {
        const unsigned before = lt->Version();
        s.moved->SetLocalPosition({x += 1, 0, 0});
        EXPECT_NE(lt->Version(), before);
        // Only the watched leaf is listed, once, whichever of its ancestors moved; root and mid
        // have no watch and do not appear.
        ASSERT_EQ(vx::Transform::Moved().size(), 1u);
        EXPECT_EQ(vx::Transform::Moved()[0], lt);
        if (s.readBetween) (void)lt->Position();
        vx::Transform::ClearMoved();
    }
    // Versions that do not move with nothing changed, and a sibling's move leaves the leaf alone.
    vx::SceneObject* other = Make("O", root->GetTransform());
    const unsigned still = lt->Version();
    other->GetTransform()->SetLocalPosition({5, 0, 0});
    EXPECT_EQ(lt->Version(), still);
    EXPECT_TRUE(vx::Transform::Moved().empty());
    // Each step overwrites the local x of the transform it moves, so the last values count: 5 for
    // the root, 4 for mid and 6 for the leaf. That the leaf ends at 15 also shows that no move was
    // lost while the tree was dirty.
    ExpectNear(lt->Position(), {5 + 4 + 6, 0, 0});
}

TEST_F(EngineTest, ReparentingChangesTheVersionsOfTheMovedTree) {
    vx::SceneObject* a = Make("A");
    vx::SceneObject* b = Make("B");
    vx::SceneObject* c = Make("C", a->GetTransform());
    vx::SceneObject* d = Make("D", c->GetTransform());
    b->GetTransform()->SetPosition({0, 3, 0});
    (void)d->GetTransform()->Position();
    // Taken after d's pose was read, so the chain is clean and the change seen below comes from
    // the new parent.
    const unsigned cv = c->GetTransform()->Version(), dv = d->GetTransform()->Version();
    c->GetTransform()->SetParent(b->GetTransform(), false);
    EXPECT_NE(c->GetTransform()->Version(), cv);
    EXPECT_NE(d->GetTransform()->Version(), dv);
    // c and d have zero local positions and the reparenting kept them, so d ends up exactly at b.
    ExpectNear(d->GetTransform()->Position(), {0, 3, 0});
}

}  // namespace

namespace {

struct Marker : vx::Component {};

TEST_F(EngineTest, NeededPartsAreFoundOrNamedWithTheirUserInTheError) {
    vx::SceneObject* root = Make("Shop");
    vx::SceneObject* leaf = Make("Icon", Make("Panel", root->GetTransform())->GetTransform());
    leaf->SetActive(false);  // inactive parts count
    leaf->AddComponent<Marker>();
    EXPECT_EQ(vx::NeedChild(root->GetTransform(), "Panel/Icon", "the shop"), leaf->GetTransform());
    EXPECT_EQ(vx::NeedComponent<Marker>(root->GetTransform(), "Panel/Icon", "the shop"),
              leaf->GetComponent<Marker>());
    // Runs a lookup and returns the text of its ContentError. The fallback "no error" makes a
    // lookup that does not throw fail the comparison with a readable message.
    const auto message = [&](auto&& find) -> std::string {
        try {
            find();
        } catch (const vx::ContentError& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(message([&] { vx::NeedChild(root->GetTransform(), "Panel/Nope", "the shop"); }),
              "Shop: no Panel/Nope for the shop");
    // Panel exists but has no Marker; the text has the same form as for a missing child, so it
    // does not tell the two cases apart.
    EXPECT_EQ(message([&] { vx::NeedComponent<Marker>(root->GetTransform(), "Panel", "the shop"); }),
              "Shop: no Panel for the shop");
}

}  // namespace
