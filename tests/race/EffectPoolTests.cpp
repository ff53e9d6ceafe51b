/*
 * Plays pooled effects and checks when a copy returns to its pool, which copy is handed out next
 * and what state it comes back in. Fill makes the copies of a template up front, Play switches one
 * on at a position, and Size and Busy show the pool's bookkeeping. A copy is released in one of
 * two ways: a particle effect comes back when it finishes, while a body stays until StepLifetimes
 * finds its lifetime over. The tests call StepLifetimes themselves.
 */
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "race/EffectPool.h"
#include "tests/race/RaceFixture.h"

namespace {

/// Pools of effect templates written for the test: a burst that destroys itself once its particles are
/// gone (0.2 s), and a body of two falling pieces.
class EffectPoolTest : public vxtest::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        Write("Fx/Burst.json", R"({"name":"Burst","rotation":[0,90,0],"components":[{"type":"ParticleSystem",
            "duration":0.05,"looping":false,"burstCount":4,"rateOverTime":0,"startLifetime":[0.2,0.2],
            "stopAction":2}],"children":[{"name":"Spark","components":[{"type":"ParticleSystem",
            "duration":0.05,"looping":false,"burstCount":2,"rateOverTime":0,"startLifetime":[0.1,0.1]}]}]})");
        Write("Fx/Body.json", R"({"name":"Body","children":[
            {"name":"A","position":[0,0.5,0],"components":[{"type":"Rigidbody"},{"type":"BoxCollider","size":[0.3,0.3,0.3]}]},
            {"name":"B","position":[0,1,0],"components":[{"type":"Rigidbody"},{"type":"BoxCollider","size":[0.3,0.3,0.3]}]}]})");
    }
    static const vx::SceneObject& T(const char* path) { return vx::AssetStore::Get().LoadTemplate(path); }
};

TEST_F(EffectPoolTest, AFinishedEffectGoesBackToItsPoolAndIsPlayedAgain) {
    EffectPool pool;
    pool.Fill(T("Fx/Burst"), nullptr, 1);
    ASSERT_EQ(pool.Size(), 1);
    EXPECT_EQ(pool.Busy(), 0);
    // Counted after Fill, so the equal count at the end shows that neither Play created an object.
    const int objects = vx::Engine::Get().ObjectCount();
    // A Ref turns false once its object is destroyed, so the check after Run can tell a destroyed
    // effect from one switched off; a raw pointer could not.
    vx::Ref<vx::SceneObject> first(pool.Play({1, 2, 3}));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(first->GetTransform()->Position(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(first->GetTransform()->LocalEulerAngles().y, 90.f, 1e-3f);  // the template's rotation
    EXPECT_EQ(first->GetComponent<vx::ParticleSystem>()->ParticleCount(), 4);
    EXPECT_EQ(pool.Busy(), 1);
    // Half a second outlasts the 0.2 s particles. StepLifetimes is not called, so the copy must
    // return through its own end.
    Run(0.5);
    ASSERT_TRUE(first) << "a finished effect of the pool is switched off, not destroyed";
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(pool.Busy(), 0);
    vx::SceneObject* again = pool.Play({4, 5, 6});
    EXPECT_EQ(again, first.Get());
    EXPECT_EQ(again->GetTransform()->Position(), glm::vec3(4, 5, 6));
    EXPECT_EQ(again->GetComponent<vx::ParticleSystem>()->ParticleCount(), 4) << "the burst starts over";
    // Child systems have to restart along with the root.
    EXPECT_EQ(again->Child("Spark")->GetComponent<vx::ParticleSystem>()->ParticleCount(), 2);
    EXPECT_EQ(vx::Engine::Get().ObjectCount(), objects);
}

TEST_F(EffectPoolTest, WhenEveryCopyIsBusyTheOldestStartsOverOrTheBodyPoolGrows) {
    struct Case {
        const char* what;
        const char* path;
        bool grow;
        int sizeAfter;
        bool thirdIsFirst;
    };
    // Both pools begin with two copies. Without growth the third Play takes over the first copy
    // and the size stays 2; with growth it gets a new copy and the size becomes 3.
    for (const Case& c : {Case{"particles restart", "Fx/Burst", false, 2, true},
                          Case{"bodies grow", "Fx/Body", true, 3, false}}) {
        SCOPED_TRACE(c.what);
        EffectPool pool;
        pool.Fill(T(c.path), nullptr, 2, c.grow);
        vx::SceneObject* a = pool.Play({0, 0, 0}, 10.f);
        // No frame passes between these two calls, so game time cannot tell the copies apart; a
        // still has to count as the oldest because it was played first.
        vx::SceneObject* b = pool.Play({0, 0, 1}, 10.f);
        EXPECT_NE(a, b);
        Step();
        vx::SceneObject* third = pool.Play({0, 0, 2}, 10.f);
        EXPECT_EQ(third == a, c.thirdIsFirst);
        EXPECT_NE(third, b);
        EXPECT_EQ(pool.Size(), c.sizeAfter);
        EXPECT_EQ(pool.Busy(), 2 + (c.grow ? 1 : 0));
    }
}

TEST_F(EffectPoolTest, ABodyLiesForItsLifetimeAndComesBackInTheTemplatePoseAtRest) {
    EffectPool pool;
    pool.Fill(T("Fx/Body"), nullptr, 1);
    vx::SceneObject* body = pool.Play({0, 10, 0}, 10.f);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(pool.LastBodies().size(), 2u);
    // The push sends the pieces sideways as they fall, so the pose and speed checks after the
    // second Play have something to undo.
    for (vx::Rigidbody* r : pool.LastBodies()) r->AddImpulse({1, 0, 0});
    // The 10 s lifetime is tested from both sides: at 9.9 s the body stays, at 10.1 s it goes.
    // StepLifetimes runs only once at each point, so it must go by elapsed time and not by the
    // number of calls.
    Run(9.9);
    pool.StepLifetimes();
    EXPECT_TRUE(body->ActiveSelf());
    vx::Transform* a = body->Child("A")->GetTransform();
    EXPECT_GT(glm::length(a->LocalPosition() - glm::vec3(0, 0.5f, 0)), 1.f) << "the pieces flew and fell";
    Run(0.2);
    pool.StepLifetimes();
    EXPECT_FALSE(body->ActiveSelf());
    // The pool holds a single copy, so the same object returns and the pointer a taken earlier
    // still refers to its piece.
    EXPECT_EQ(pool.Play({0, 10, 0}, 10.f), body);
    EXPECT_EQ(a->LocalPosition(), glm::vec3(0, 0.5f, 0));
    EXPECT_EQ(body->Child("B")->GetTransform()->LocalPosition(), glm::vec3(0, 1, 0));
    // Without this reset the pieces would start their second fall with the speed left from the
    // first.
    for (vx::Rigidbody* r : pool.LastBodies()) EXPECT_EQ(r->Velocity(), glm::vec3(0.f));
}

TEST_F(EffectPoolTest, APoolWithoutATemplatePlaysNothing) {
    // Fill is never called here, so each call has to cope with a pool that has neither template
    // nor copies.
    EffectPool pool;
    EXPECT_EQ(pool.Play({0, 0, 0}), nullptr);
    EXPECT_TRUE(pool.LastBodies().empty());
    pool.StepLifetimes();
    EXPECT_EQ(pool.Size(), 0);
}

}  // namespace
