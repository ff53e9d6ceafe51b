/*
 * Checks when the engine calls component hooks and when objects come into being and vanish. Most
 * tests build a small tree, step the engine a known number of frames and compare a shared call
 * log, a frame counter or weak references with what should be left. Destruction and scene loads
 * take effect at the end of a frame, so tests step once before they expect an object to be gone.
 * The last part checks which components the frame passes visit, and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "tests/EngineFixture.h"

namespace {

// Written by the recording components in both halves of the tests and emptied in SetUp, so entries
// do not leak from one test into the next.
std::vector<std::string> g_calls;

/// Records every hook it receives as "name:hook".
class Recorder : public vx::Component {
public:
    // On an active object, create and enable run inside AddComponent, before the caller can set a
    // label, so they are logged under this default.
    std::string label = "r";
    void OnCreate() override { g_calls.push_back(label + ":create"); }
    void OnEnable() override { g_calls.push_back(label + ":enable"); }
    void OnDisable() override { g_calls.push_back(label + ":disable"); }
    void OnFirstFrame() override { g_calls.push_back(label + ":first"); }
    void OnFrame() override { g_calls.push_back(label + ":frame"); }
    void OnLateFrame() override { g_calls.push_back(label + ":late"); }
    void OnPhysicsStep() override { g_calls.push_back(label + ":physics"); }
    void OnDestroyed() override { g_calls.push_back(label + ":destroyed"); }
};
VX_REGISTER_COMPONENT(Recorder, "TestRecorder",
                      [](vx::FieldList<Recorder>& f) { f.Field("label", &Recorder::label); });

// Fails in each frame, to show that the error stays with this one component.
class Thrower : public vx::Component {
public:
    void OnFrame() override { throw vx::ContentError("missing child \"Head\""); }
};

class Counter : public vx::Component {
public:
    int frames = 0;
    void OnFrame() override { ++frames; }
};

class LifecycleTest : public vxtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
};

TEST_F(LifecycleTest, CreationRunsInsideAddComponentAndFirstFrameBeforeFrameStep) {
    vx::SceneObject* o = Make("A");
    auto* r = o->AddComponent<Recorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:create", "r:enable"}));
    r->label = "r";
    g_calls.clear();
    Step(1, 0.02);  // exactly one physics step
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:first", "r:physics", "r:frame", "r:late"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivation) {
    vx::SceneObject* o = Make("A");
    // Must come before AddComponent, which would otherwise run create and enable at once.
    o->SetActive(false);
    o->AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty());
    Step();
    EXPECT_TRUE(g_calls.empty());
    o->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:create", "r:enable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameWithChildren) {
    vx::SceneObject* parent = Make("P");
    vx::SceneObject* child = Make("C", parent->GetTransform());
    auto* rc = child->AddComponent<Recorder>();
    rc->label = "c";
    // These references do not keep their objects alive; they turn empty once the objects are
    // destroyed, which makes the moment of destruction visible.
    vx::Ref<vx::SceneObject> pref(parent), cref(child);
    Step();
    g_calls.clear();
    vx::Engine::Get().Destroy(parent);
    EXPECT_TRUE(pref);  // still there until the frame ends
    Step();
    EXPECT_FALSE(pref);
    EXPECT_FALSE(cref);
    // A default step is about 1/60 s, shorter than the 0.02 s physics step, so whether one lands
    // in this frame depends on the time carried over. The entry is dropped to keep the comparison
    // on the other hooks.
    std::erase(g_calls, "c:physics");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:frame", "c:late", "c:disable", "c:destroyed"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    vx::SceneObject* o = Make("A");
    vx::Ref<vx::SceneObject> ref(o);
    vx::Engine::Get().Destroy(o, 0.5f);
    Step(20);  // 0.33 s
    EXPECT_TRUE(ref);
    // Forty steps make about 0.67 s, past the 0.5 s delay.
    Step(20);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ReferencesReadAsNoneAfterDestroy) {
    vx::SceneObject* o = Make("A");
    vx::Ref<Counter> comp(o->AddComponent<Counter>());
    // A reference converted to the base type follows the same object and must go empty with it.
    vx::Ref<vx::Component> base = comp;
    vx::Ref<vx::SceneObject> obj(o);
    vx::Engine::Get().Destroy(o);
    Step();
    EXPECT_TRUE(comp == nullptr);
    EXPECT_TRUE(base == nullptr);
    EXPECT_FALSE(obj);
    vx::Ref<vx::SceneObject> copy = obj;
    EXPECT_EQ(copy.Get(), nullptr);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameStep) {
    vx::SceneObject* o = Make("A");
    auto* c = o->AddComponent<Counter>();
    Step(2);
    c->SetEnabled(false);
    Step(2);
    EXPECT_EQ(c->frames, 2);
    o->SetActive(false);
    // Enabling the component is not enough while its object is inactive. The count stays at 2
    // through both idle stretches and reaches 3 only after the object is active again and one more
    // frame has run.
    c->SetEnabled(true);
    Step(2);
    EXPECT_EQ(c->frames, 2);
    o->SetActive(true);
    Step(1);
    EXPECT_EQ(c->frames, 3);
}

TEST_F(LifecycleTest, ContentErrorInOneComponentDoesNotStopTheNext) {
    vx::LogCapture log;
    vx::SceneObject* a = Make("Stage");
    vx::SceneObject* b = Make("Racer", a->GetTransform());
    b->AddComponent<Thrower>();
    // Added after the thrower, so it is visited later in the same pass and would miss its frames
    // if the error ended the pass.
    auto* next = Make("Other")->AddComponent<Counter>();
    Step(3);
    EXPECT_EQ(next->frames, 3);
    // One error per frame, three in all, each naming the failing object by its path in the tree.
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "Stage/Racer"), 3);
    EXPECT_TRUE(log.Contains("missing child \"Head\""));
}

TEST_F(LifecycleTest, DestroyInsideOwnFrameStepIsSafe) {
    struct SelfDestruct : vx::Component {
        void OnFrame() override {
            // Destruction waits for the end of the frame, so this component is still valid for the
            // second call and for the rest of the pass.
            vx::Engine::Get().Destroy(Object());
            vx::Engine::Get().Destroy(Object());  // twice is harmless
        }
    };
    vx::SceneObject* o = Make("A");
    o->AddComponent<SelfDestruct>();
    vx::Ref<vx::SceneObject> ref(o);
    Step(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(vx::Engine::Get().ObjectCount(), 0);
}

TEST_F(LifecycleTest, InstantiateRemapsReferencesInsideTheCopy) {
    struct Linker : vx::Component {
        vx::Ref<vx::SceneObject> target;
        vx::Ref<Recorder> recorder;
        vx::Ref<vx::SceneObject> outside;
    };
    // Static, so the type is registered once even if the test is repeated in the same process.
    static const bool reg =
        vx::ComponentRegistry::Get().Register<Linker>("TestLinker", [](vx::FieldList<Linker>& f) {
            f.Field("target", &Linker::target)
                .Field("recorder", &Linker::recorder)
                .Field("outside", &Linker::outside);
        });
    ASSERT_TRUE(reg);
    vx::SceneObject* world = Make("World");
    vx::SceneObject* root = Make("Root");
    vx::SceneObject* head = Make("Head", root->GetTransform());
    auto* rec = head->AddComponent<Recorder>();
    auto* link = root->AddComponent<Linker>();
    // The first two references point into the tree being copied and the third points outside it,
    // so the copy has to treat them differently.
    link->target = head;
    link->recorder = rec;
    link->outside = world;
    g_calls.clear();
    vx::SceneObject* copy = vx::Engine::Get().Instantiate(*root);
    // Creation of the copy's components ran inside Instantiate.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:create", "r:enable"}));
    auto* l2 = copy->GetComponent<Linker>();
    ASSERT_NE(l2, nullptr);
    vx::Transform* head2 = copy->GetTransform()->Find("Head");
    ASSERT_NE(head2, nullptr);
    // Compared with the copy's own Head, found through the copy's transform; a plain copy of the
    // reference would still point at the original Head.
    EXPECT_EQ(l2->target.Get(), head2->Object());
    EXPECT_EQ(l2->recorder.Get(), head2->Object()->GetComponent<Recorder>());
    EXPECT_EQ(l2->outside.Get(), world);  // references outside the copied tree stay
}

TEST_F(LifecycleTest, FindByPathAndTagRespectActiveFlags) {
    vx::SceneObject* root = Make("Stage");
    vx::SceneObject* a = Make("A", root->GetTransform());
    vx::SceneObject* b = Make("B", a->GetTransform());
    b->SetTag("StartPoint");
    EXPECT_EQ(root->GetTransform()->Find("A/B"), b->GetTransform());
    EXPECT_EQ(root->GetTransform()->Find("A/X"), nullptr);
    EXPECT_EQ(vx::Engine::Get().Find("Stage/A/B"), b);
    EXPECT_EQ(vx::Engine::Get().FindWithTag("StartPoint"), b);
    // Only A is switched off. B keeps its own flag but is inactive through its parent, and that is
    // what the scene searches go by.
    a->SetActive(false);
    EXPECT_FALSE(b->ActiveInHierarchy());
    EXPECT_EQ(root->GetTransform()->Find("A/B"), b->GetTransform());  // transform search sees inactive
    EXPECT_EQ(vx::Engine::Get().Find("Stage/A/B"), nullptr);          // scene search does not
    EXPECT_EQ(vx::Engine::Get().FindWithTag("StartPoint"), nullptr);
    b->AddComponent<Counter>();
    // Inactive children are skipped unless the argument asks for them.
    EXPECT_EQ(root->GetComponentInChildren<Counter>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Counter>(true), nullptr);
}

TEST_F(LifecycleTest, KeepAliveSurvivesSceneLoad) {
    std::vector<std::string> built;
    // Builds nothing here and only records the scene name it is given.
    vx::Engine::Get().SetSceneBuilder([&](const std::string& n) { built.push_back(n); });
    vx::SceneObject* boot = Make("Boot");
    vx::SceneObject* other = Make("Other");
    vx::Engine::Get().KeepAlive(boot);
    vx::Ref<vx::SceneObject> b(boot), o(other);
    vx::Engine::Get().LoadScene("GameScene");
    EXPECT_TRUE(o);  // loads at the end of the frame
    Step();
    EXPECT_TRUE(b);
    EXPECT_FALSE(o);
    EXPECT_EQ(built, std::vector<std::string>{"GameScene"});
    EXPECT_EQ(vx::Engine::Get().SceneName(), "GameScene");
}

}  // namespace

namespace {

// Frame passes visit only the components whose type overrides the hook, in the order they joined the scene.
struct FrameOnly : vx::Component {
    std::string label;
    void OnFrame() override { g_calls.push_back(label + ":frame"); }
};
struct LateOnly : vx::Component {
    std::string label;
    void OnLateFrame() override { g_calls.push_back(label + ":late"); }
};
struct FrameOnlyChild : FrameOnly {};  // overridden in a base: still called
struct Quiet : vx::Component {};
class Hidden : public vx::Component {
    void OnPhysicsStep() override { g_calls.push_back("hidden:physics"); }
};

// The set of overridden hooks is worked out at compile time, so a wrong result stops the build and
// not just a test.
static_assert(vx::FrameHooksOf<Quiet>() == 0);
static_assert(vx::FrameHooksOf<vx::Transform>() == 0);
static_assert(vx::FrameHooksOf<FrameOnly>() == vx::HookFrame);
static_assert(vx::FrameHooksOf<FrameOnlyChild>() == vx::HookFrame);
// Recorder overrides the physics, frame and late hooks, which together give the combined value.
static_assert(vx::FrameHooksOf<Recorder>() == vx::HookEveryFrame);
// A private override cannot be named from outside, so it counts as overridden.
static_assert(vx::FrameHooksOf<Hidden>() == vx::HookPhysicsStep);

TEST_F(LifecycleTest, FramePassesCallOverridersInSceneOrderThroughJoinsLeavesAndCompaction) {
    // The label is set after AddComponent returns but before the first frame, which is early
    // enough because FrameOnly logs nothing on creation.
    auto frame = [](vx::SceneObject* o, const char* label) { o->AddComponent<FrameOnly>()->label = label; };
    vx::SceneObject* a = Make("A");
    frame(a, "a");
    Make("Q")->AddComponent<Quiet>();
    vx::SceneObject* b = Make("B");
    b->AddComponent<LateOnly>()->label = "b";
    frame(b, "b");
    Make("H")->AddComponent<Hidden>();
    vx::SceneObject* c = Make("C");
    c->AddComponent<FrameOnlyChild>()->label = "c";
    Step(1, 0.02);
    // Each pass finishes for all components before the next begins: B has its frame call between A
    // and C, but its late call only after C's frame call.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"hidden:physics", "a:frame", "b:frame", "c:frame", "b:late"}));

    // A leaves (its slot is compacted at the frame's end), D joins behind C, B is switched off and on again.
    g_calls.clear();
    vx::Engine::Get().Destroy(a);
    Step(1, 0.01);  // the second 0.01 s below completes a physics step
    frame(Make("D"), "d");
    // Switching B off and on does not send it to the back: in the next frame it still runs before
    // C and D.
    b->SetActive(false);
    b->SetActive(true);
    Step(1, 0.01);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:frame", "b:frame", "c:frame", "b:late", "hidden:physics",
                                                 "b:frame", "c:frame", "d:frame", "b:late"}));

    // C leaves after the lists were compacted: its own slot empties, nobody else's.
    vx::Engine::Get().Destroy(c);
    // C still gets this frame, as it is destroyed at its end, so the log is cleared afterwards.
    // Two steps of 0.005 s stay below the 0.02 s physics step, which is why Hidden does not appear
    // below.
    Step(1, 0.005);
    g_calls.clear();
    Step(1, 0.005);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:frame", "d:frame", "b:late"}));
}

}  // namespace
