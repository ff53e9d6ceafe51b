/*
 * Drives virtual cameras by hand and checks the pose, the live choice and the template fields they
 * end up with. Most tests build scene objects through the fixture, call UpdateState with a chosen
 * time step and read the result from State(), so the outcome depends on the step passed in and not
 * on a running frame loop. The priority test calls no UpdateState: it changes cameras and asks the
 * static Live() and All(), which all cameras share. The last test builds a camera from JSON
 * instead of code.
 */
#include <cmath>

#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetStore.h"
#include "platform/vcam/VirtualCamera.h"
#include "tests/EngineFixture.h"

namespace {

using vx::VirtualCamera;

class VirtualCameraTest : public vxtest::EngineTest {
protected:
    // Priority is assigned after AddComponent, so the camera is already active by then, and Live()
    // must weigh the current value rather than one taken at activation.
    VirtualCamera* Cam(const char* name, int priority, glm::vec3 pos = glm::vec3(0.f)) {
        vx::SceneObject* o = Make(name);
        o->GetTransform()->SetPosition(pos);
        auto* c = o->AddComponent<VirtualCamera>();
        c->priority = priority;
        return c;
    }
};

// A damped follower closes the same share of the gap in the same time at any frame rate: e^(-t/damping).
TEST_F(VirtualCameraTest, FollowDampingConvergesAtAnyFrameRate) {
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(fps);
        Clean();
        vx::SceneObject* target = Make("Target");
        VirtualCamera* c = Cam("Follow", 1);
        c->follow = target->GetTransform();
        c->followOffset = {0, 4, -7};
        c->followDamping = {0.f, 0.25f, 0.5f};
        c->UpdateState(1.f / fps);
        EXPECT_EQ(c->State().position, glm::vec3(0, 4, -7));  // a new target is joined at once
        target->GetTransform()->SetPosition({3, 2, 10});
        // fps / 2 steps are half a second at each rate: 15, 30 or 72 steps. The goal is target
        // plus offset, (3, 6, 3), so y has a gap of 2 to close from 4 and z a gap of 10 from -7.
        // That leaves y near 5.73 and z near -0.68.
        for (int i = 0; i < fps / 2; ++i) c->UpdateState(1.f / fps);
        const glm::vec3 p = c->State().position;
        EXPECT_FLOAT_EQ(p.x, 3.f);                             // undamped axis
        EXPECT_NEAR(p.y, 6.f - 2.f * std::exp(-2.f), 1e-4f);   // two time constants
        EXPECT_NEAR(p.z, 3.f - 10.f * std::exp(-1.f), 1e-4f);  // one time constant
        // Eight more seconds are 16 time constants for the slowest axis, so what remains of its
        // gap is far below the tolerance.
        for (int i = 0; i < fps * 8; ++i) c->UpdateState(1.f / fps);
        EXPECT_NEAR(glm::length(c->State().position - glm::vec3(3, 6, 3)), 0.f, 1e-3f);
    }
}

TEST_F(VirtualCameraTest, ANewFollowTargetIsJoinedWithoutAFlight) {
    vx::SceneObject* a = Make("A");
    vx::SceneObject* b = Make("B");
    b->GetTransform()->SetPosition({0, 0, 100});
    VirtualCamera* c = Cam("Follow", 1);
    // With a damping of 1 s, a 0.02 s step would close only about 2% of the 100 units between the
    // targets, so the exact match below can only come from a jump.
    c->followDamping = glm::vec3(1.f);
    c->follow = a->GetTransform();
    c->UpdateState(0.02f);
    c->follow = b->GetTransform();
    c->UpdateState(0.02f);
    // The test sets no followOffset, so this also pins the default of (0, 3, -6): 100 - 6 = 94.
    EXPECT_EQ(c->State().position, glm::vec3(0, 3, 94));
    c->follow = nullptr;  // no target: the camera stays where it is
    c->UpdateState(0.02f);
    EXPECT_EQ(c->State().position, glm::vec3(0, 3, 94));
}

TEST_F(VirtualCameraTest, LookAtKeepsTheTargetAhead) {
    vx::SceneObject* t = Make("Target");
    t->GetTransform()->SetPosition({4, 0, 10});
    VirtualCamera* c = Cam("Overview", 2, {0, 6, -2});
    c->lookAt = t->GetTransform();
    c->lookAtOffset = {0, 1, 0};
    c->UpdateState(0.02f);
    // The aim point is target plus lookAtOffset, (4, 1, 10), which gives the direction (4, -5, 12)
    // before normalizing.
    const glm::vec3 want = glm::normalize(glm::vec3(4, 1, 10) - glm::vec3(0, 6, -2));
    const glm::quat r = c->State().rotation;
    EXPECT_NEAR(glm::length(r * glm::vec3(0, 0, 1) - want), 0.f, 1e-5f);
    EXPECT_NEAR((r * glm::vec3(1, 0, 0)).y, 0.f, 1e-5f);  // no roll
    // A camera hanging upside down would also have a level right axis, so the up axis is checked
    // too.
    EXPECT_GT((r * glm::vec3(0, 1, 0)).y, 0.f);
    EXPECT_EQ(c->State().position, glm::vec3(0, 6, -2));  // aims only
}

TEST_F(VirtualCameraTest, DampedAimTurnsTowardTheTarget) {
    vx::SceneObject* t = Make("Target");
    t->GetTransform()->SetPosition({10, 0, 0});  // 90 degrees to the right of the camera's +Z
    VirtualCamera* c = Cam("Overview", 2);
    c->lookAt = t->GetTransform();
    c->lookAtDamping = 0.5f;
    auto angle = [&] {
        // Rounding can push the dot product slightly past 1, where acos gives NaN; the clamp
        // prevents that.
        return glm::degrees(std::acos(
            std::clamp(glm::dot(c->State().rotation * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)), -1.f, 1.f)));
    };
    float last = angle();
    // Read before the first UpdateState: the camera still faces +Z. Unlike a new follow target, a
    // damped aim is not joined at once.
    EXPECT_NEAR(last, 90.f, 1e-3f);
    for (int i = 0; i < 30; ++i) {
        c->UpdateState(1.f / 60);
        EXPECT_LT(angle(), last);
        last = angle();
    }
    // 90 * e^-1 is about 33.1 degrees still to turn.
    EXPECT_NEAR(last, 90.f * std::exp(-1.f), 0.5f);  // half a second: one time constant
}

TEST_F(VirtualCameraTest, LiveIsTheHighestPriorityActiveCamera) {
    VirtualCamera* a = Cam("A", 2);
    VirtualCamera* b = Cam("B", 1);
    EXPECT_EQ(VirtualCamera::Live(), a);
    b->priority = 3;
    EXPECT_EQ(VirtualCamera::Live(), b);
    b->Object()->SetActive(false);
    EXPECT_EQ(VirtualCamera::Live(), a);
    VirtualCamera* c = Cam("C", 2);  // equal priority: the latest activated wins
    EXPECT_EQ(VirtualCamera::Live(), c);
    c->SetEnabled(false);
    EXPECT_EQ(VirtualCamera::Live(), a);
    vx::Engine::Get().DestroyImmediate(a->Object());
    EXPECT_EQ(VirtualCamera::Live(), nullptr);
    // The objects of b and c still exist, one inactive and one with its camera disabled, so All()
    // lists only cameras that are in play.
    EXPECT_TRUE(VirtualCamera::All().empty());
}

TEST_F(VirtualCameraTest, TemplateFieldsReadWithReferencesInsideTheTemplate) {
    const nlohmann::json j = nlohmann::json::parse(R"({"name":"Rig","children":[
        {"name":"Target","position":[1,0,5]},
        {"name":"Cam","components":[{"type":"VirtualCamera","priority":3,"follow":"Target","lookAt":"Target",
          "followOffset":[0,2,-4],"followDamping":[0,0.2,0.3],"lookAtOffset":[0,1,0],"lookAtDamping":0.4,
          "fieldOfView":48}]}]})");
    auto tree = vx::AssetStore::Get().BuildTree(vx::AssetJson::View(j), "test.json");
    vx::SceneObject* rig = vx::Engine::Get().Instantiate(*tree);
    auto* c = rig->Child("Cam")->GetComponent<VirtualCamera>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->priority, 3);
    // The name "Target" in the JSON must resolve to the sibling inside this instance, not to an
    // object of the template tree.
    EXPECT_EQ(c->follow.Get(), rig->Child("Target")->GetTransform());
    EXPECT_EQ(c->lookAt.Get(), rig->Child("Target")->GetTransform());
    EXPECT_EQ(c->followOffset, glm::vec3(0, 2, -4));
    EXPECT_EQ(c->followDamping, glm::vec3(0, 0.2f, 0.3f));
    EXPECT_EQ(c->lookAtOffset, glm::vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(c->lookAtDamping, 0.4f);
    EXPECT_FLOAT_EQ(c->fieldOfView, 48.f);
}

}  // namespace
