/*
 * Covers timed calls, events, random numbers, a few helpers and the physics accumulator. Timed
 * calls are tied to a host component and wait in game time, in real time or for the end of the
 * frame; tests schedule them, step frames of about 1/60 s and count what ran. The event tests
 * change the handler list during a raise, throw out of one and destroy an owner. Most tests use
 * the engine fixture directly, since they need only objects and stepping.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/StaticUtils.h"
#include "platform/core/ContentError.h"
#include "platform/core/Event.h"
#include "platform/core/Random.h"
#include "tests/EngineFixture.h"

namespace {

using vxtest::EngineTest;

// Has no behaviour of its own; it exists so that timed calls have an owner whose end can stop
// them.
struct Host : vx::Component {};

TEST_F(EngineTest, RealTimeZeroDelayRunsInsideTheCall) {
    auto* h = Make("H")->AddComponent<Host>();
    int ran = 0;
    // The last argument selects real time. With it, a zero or negative delay runs the callback
    // before DelayToDo returns.
    StaticUtils::DelayToDo(
        h, 0.f, [&] { ++ran; }, true);
    EXPECT_EQ(ran, 1);
    StaticUtils::DelayToDo(
        h, -1.f, [&] { ++ran; }, true);
    EXPECT_EQ(ran, 2);
}

TEST_F(EngineTest, GameTimeWaitNeverRunsInsideTheCallAndFollowsTheScale) {
    auto* h = Make("H")->AddComponent<Host>();
    int ran = 0;
    StaticUtils::DelayToDo(
        h, 0.f, [&] { ++ran; }, false);
    EXPECT_EQ(ran, 0);
    Step();
    EXPECT_EQ(ran, 1);
    // Without the last argument the wait is in game time, so it stands still while the scale is 0.
    StaticUtils::DelayToDo(h, 0.5f, [&] { ++ran; });
    vx::Time::SetTimeScale(0.f);
    Step(120);  // two real seconds, no game time
    EXPECT_EQ(ran, 1);
    vx::Time::SetTimeScale(1.f);
    // 31 frames are about 0.52 s, just past the full 0.5 s, none of which had elapsed during the
    // freeze.
    Step(31);
    EXPECT_EQ(ran, 2);
}

TEST_F(EngineTest, RealTimeWaitRunsWhileTheGameIsFrozen) {
    auto* h = Make("H")->AddComponent<Host>();
    int ran = 0;
    vx::Time::SetTimeScale(0.f);
    StaticUtils::DelayToDo(
        h, 2.f, [&] { ++ran; }, true);
    // 119 frames are about 1.98 s, just short of the wait; two more bring it to about 2.02 s.
    Step(119);
    EXPECT_EQ(ran, 0);
    Step(2);
    EXPECT_EQ(ran, 1);
}

TEST_F(EngineTest, TimedCallsEndWhenTheHostGoes) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture and get the object
        // as an argument.
        void (*act)(vx::SceneObject*);
        int expected;  // a destroyed host still exists for the end-of-frame call of that frame
    };
    const Case cases[] = {
        {"destroyed", [](vx::SceneObject* o) { vx::Engine::Get().Destroy(o); }, 1},
        {"deactivated", [](vx::SceneObject* o) { o->SetActive(false); }, 0},
        {"deactivated and back",
         [](vx::SceneObject* o) {
             o->SetActive(false);
             o->SetActive(true);
         },
         0},
        {"disabled", [](vx::SceneObject* o) { o->GetComponent<Host>()->SetEnabled(false); }, 0},
    };
    // Each host gets a game-time, a real-time and an end-of-frame call, all counted together, and
    // 20 frames outlast the 0.1 s waits. A count of 1 therefore means only the end-of-frame call
    // ran. Reactivating the host does not bring its calls back.
    for (const Case& c : cases) {
        vx::SceneObject* o = Make("H");
        auto* h = o->AddComponent<Host>();
        int ran = 0;
        StaticUtils::DelayToDo(h, 0.1f, [&] { ++ran; });
        StaticUtils::DelayToDo(
            h, 0.1f, [&] { ++ran; }, true);
        StaticUtils::DelayEndOfFrame(h, [&] { ++ran; });
        c.act(o);
        Step(20);
        EXPECT_EQ(ran, c.expected) << c.what;
    }
}

TEST_F(EngineTest, HandleStopsAWait) {
    auto* h = Make("H")->AddComponent<Host>();
    int ran = 0;
    vx::TimerHandle t = StaticUtils::DelayToDo(h, 0.1f, [&] { ++ran; });
    EXPECT_TRUE(t.Pending());
    t.Stop();
    EXPECT_FALSE(t.Pending());
    Step(20);
    EXPECT_EQ(ran, 0);
}

TEST_F(EngineTest, EndOfFrameRunsAfterLateFrameStep) {
    struct Late : vx::Component {
        std::vector<std::string>* log;
        void OnLateFrame() override { log->push_back("late"); }
    };
    std::vector<std::string> log;
    vx::SceneObject* o = Make("H");
    auto* l = o->AddComponent<Late>();
    l->log = &log;
    StaticUtils::DelayEndOfFrame(l, [&] { log.push_back("end"); });
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"late", "end"}));
}

TEST_F(EngineTest, RoutineStepsEveryTenthOfASecond) {
    auto* h = Make("H")->AddComponent<Host>();
    std::vector<double> at;
    // The returned value is the next wait in seconds, and a negative one ends the routine: the
    // first two runs return 0.1 and the third returns -1.
    vx::Timers::Get().Routine(h, 0.1f, [&]() -> float {
        at.push_back(vx::Time::GameTime());
        return at.size() < 3 ? 0.1f : -1.f;
    });
    // One second leaves room for about ten runs, so exactly three shows that the routine really
    // stopped.
    Step(60);
    ASSERT_EQ(at.size(), 3u);
    // The tolerance is a little more than one frame, because a call can only run on the first
    // frame at or after its due time.
    EXPECT_NEAR(at[0], 0.1, 0.02);
    EXPECT_NEAR(at[1], 0.2, 0.02);
    EXPECT_NEAR(at[2], 0.3, 0.02);  // waits add up from the due times, without drift
}

TEST_F(EngineTest, ContentErrorInTimedCallIsContained) {
    vx::LogCapture log;
    auto* h = Make("Stage")->AddComponent<Host>();
    int after = 0;
    // Scheduled first, so the second call runs only if the error does not end the processing of
    // timed calls.
    StaticUtils::DelayToDo(h, 0.f, [] { throw vx::ContentError("no row 99"); });
    StaticUtils::DelayToDo(h, 0.f, [&] { ++after; });
    Step();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "no row 99"), 1);
}

// One method adds and the other subtracts, so the sign of hits tells which of them ran.
struct Listener : vx::Component {
    int hits = 0;
    void OnHit(int n) { hits += n; }
    void OnOther(int n) { hits -= n; }
};

TEST_F(EngineTest, EventRemoveMatchesOwnerAndMethod) {
    vx::Event<int> ev;
    auto* a = Make("A")->AddComponent<Listener>();
    auto* b = Make("B")->AddComponent<Listener>();
    ev.Add(a, &Listener::OnHit);
    ev.Add(a, &Listener::OnOther);
    ev.Add(b, &Listener::OnHit);
    ev.Remove(b, &Listener::OnOther);  // not added: nothing removed
    ev.Remove(a, &Listener::OnHit);
    ev.Raise(2);
    // Only OnOther is left for a, giving -2, while b keeps OnHit and gets 2.
    EXPECT_EQ(a->hits, -2);
    EXPECT_EQ(b->hits, 2);
    vx::Event<int> empty;
    empty.Raise(1);  // does nothing
}

TEST_F(EngineTest, EventIsSafeWhenHandlersChangeTheListWhileRaised) {
    vx::Event<> ev;
    int first = 0, second = 0, added = 0;
    int secondId = 0;
    ev.Add([&] {
        ++first;
        // Captured by reference because the id is known only after the second Add below. By the
        // second raise it names a handler already removed, and removing it again changes nothing.
        ev.Remove(secondId);
        ev.Add([&] { ++added; });
    });
    secondId = ev.Add([&] { ++second; });
    ev.Raise();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);  // removed before it was reached
    EXPECT_EQ(added, 0);   // added during the raise: from the next raise on
    ev.Raise();
    // The second raise runs the handler added in the first and adds another, which waits in turn,
    // so the count is 1 and not 2.
    EXPECT_EQ(added, 1);
}

TEST_F(EngineTest, EventStaysConsistentWhenAHandlerThrows) {
    vx::Event<> ev;
    int calls = 0;
    const int thrower = ev.Add([] { throw std::runtime_error("content error"); });
    // The exception leaves Raise and reaches the caller. The raise must still count as ended, or
    // the removed handler below would never be pruned.
    EXPECT_THROW(ev.Raise(), std::runtime_error);
    ev.Remove(thrower);
    ev.Add([&] { ++calls; });
    ev.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ev.Count(), 1);
    EXPECT_EQ(ev.Slots(), 1u) << "the removed handler is pruned once no Raise is running";
}

TEST_F(EngineTest, EventSkipsDestroyedOwners) {
    vx::Event<int> ev;
    vx::SceneObject* o = Make("A");
    auto* l = o->AddComponent<Listener>();
    // Added with its owner and never removed by hand: once the owner is destroyed, the raise skips
    // the entry and it no longer counts.
    ev.Add(l, &Listener::OnHit);
    vx::Engine::Get().Destroy(o);
    Step();
    ev.Raise(1);  // must not touch freed memory (ASan)
    EXPECT_EQ(ev.Count(), 0);
}

TEST(Random, RangesAndReplay) {
    vx::Random::Seed(42);
    std::vector<int> a;
    bool sawMin = false, sawMaxMinus1 = false;
    for (int i = 0; i < 2000; ++i) {
        // The integer range excludes its upper bound, so 3 is the largest value; the float check
        // below also accepts the upper bound itself.
        const int v = vx::Random::Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        sawMin |= v == 0;
        sawMaxMinus1 |= v == 3;
        const float f = vx::Random::Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
        a.push_back(v);
    }
    EXPECT_TRUE(sawMin && sawMaxMinus1);
    // An empty range returns its lower bound.
    EXPECT_EQ(vx::Random::Range(5, 5), 5);
    vx::Random::Seed(42);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(vx::Random::Range(0, 4), a[i]);
        // The result is not needed, but the draw is: it advances the generator as the first loop
        // did, so the integers stay in step with the recorded ones.
        vx::Random::Range(-1.f, 1.f);
    }
}

TEST_F(EngineTest, SetChildLayerAndClearChild) {
    vx::SceneObject* root = Make("R");
    vx::SceneObject* a = Make("A", root->GetTransform());
    vx::SceneObject* b = Make("B", a->GetTransform());
    // Applies to all descendants, B below A included, but not to the root itself, which stays on
    // layer 0.
    StaticUtils::SetChildLayer(root->GetTransform(), 8);
    EXPECT_EQ(root->Layer(), 0);
    EXPECT_EQ(a->Layer(), 8);
    EXPECT_EQ(b->Layer(), 8);
    Make("C", root->GetTransform());
    StaticUtils::ClearChild(root->GetTransform());
    // Children are counted after a full frame, when destroyed objects are gone.
    Step();
    EXPECT_EQ(root->GetTransform()->ChildCount(), 0);
    EXPECT_TRUE(StaticUtils::IsNullOrEntry(""));
    EXPECT_TRUE(StaticUtils::IsNullOrEntry(static_cast<const std::string*>(nullptr)));
    EXPECT_FALSE(StaticUtils::IsNullOrEntry("a"));
}

TEST_F(EngineTest, FixedStepsComeFromTheAccumulator) {
    struct Phys : vx::Component {
        int steps = 0;
        void OnPhysicsStep() override { ++steps; }
    };
    auto* p = Make("P")->AddComponent<Phys>();
    Step(1, 0.05);  // 2 steps, 0.01 carried
    EXPECT_EQ(p->steps, 2);
    Step(1, 0.01);  // carried 0.01 + 0.01 = one more
    EXPECT_EQ(p->steps, 3);
    Step(1, 1.0);  // capped at 0.1 s: five steps
    EXPECT_EQ(p->steps, 8);
    // With the scale at 0 no game time enters the accumulator, so ten more frames add no physics
    // step.
    vx::Time::SetTimeScale(0.f);
    Step(10);
    EXPECT_EQ(p->steps, 8);
}

}  // namespace
