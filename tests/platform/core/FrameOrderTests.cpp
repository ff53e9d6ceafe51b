/*
 * Pins the order of work inside one frame and the way scripted input reaches pointer handlers.
 * Frame hooks and the callbacks of a probe component append names to one shared list, which is
 * then compared as a whole. The script test parses text, pumps time through it, dispatches the
 * input and looks at the events received.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/StaticUtils.h"
#include "platform/app/InputScript.h"
#include "platform/core/Frame.h"
#include "platform/ui/Input.h"
#include "tests/EngineFixture.h"

namespace {

// Shared by the hooks and by Probe, so the order between frame phases and component callbacks can
// be read from one list.
std::vector<std::string> g_order;

struct Probe : vx::Component {
    void OnPhysicsStep() override { g_order.push_back("physics-step"); }
    void OnFrame() override { g_order.push_back("frame"); }
    void OnLateFrame() override { g_order.push_back("late"); }
    void OnDestroyed() override { g_order.push_back("destroyed"); }
};

class FrameOrderTest : public vxtest::EngineTest {
protected:
    // Ids from AddHook. The Frame object outlives the test, so TearDown has to remove these or
    // they would run again in later tests.
    std::vector<int> hooks;
    void SetUp() override {
        EngineTest::SetUp();
        g_order.clear();
        using P = vx::FramePhase;
        const std::pair<P, const char*> phases[] = {{P::Input, "input"},   {P::Simulate, "simulate"},
                                                    {P::Tweens, "tweens"}, {P::Animation, "animation"},
                                                    {P::Audio, "audio"},   {P::Render, "render"}};
        for (auto [p, name] : phases)
            hooks.push_back(vx::Frame::Get().AddHook(p, [n = std::string(name)] { g_order.push_back(n); }));
    }
    void TearDown() override {
        for (int h : hooks) vx::Frame::Get().RemoveHook(h);
        EngineTest::TearDown();
    }
};

TEST_F(FrameOrderTest, OneFrameRunsThePhasesInTheirFixedOrder) {
    vx::SceneObject* o = Make("Probe");
    o->AddComponent<Probe>();
    // A game-time wait scheduled before the frame waits for the next frame, so schedule, then run two.
    vx::Frame::Get().Run(0.02);
    // Drops what the first frame recorded, so the list holds the second frame alone.
    g_order.clear();
    StaticUtils::DelayToDo(o->GetComponent<Probe>(), 0.f, [] { g_order.push_back("timed"); });
    StaticUtils::DelayEndOfFrame(o->GetComponent<Probe>(), [] { g_order.push_back("end-of-frame"); });
    // Destroyed before the frame runs, yet the probe still gets its callbacks and timed calls;
    // "destroyed" comes last, even after "end-of-frame".
    vx::Engine::Get().Destroy(o);
    vx::Frame::Get().Run(0.02);
    const std::vector<std::string> expected = {"input", "physics-step", "simulate",     "frame",
                                               "timed", "tweens",       "animation",    "late",
                                               "audio", "render",       "end-of-frame", "destroyed"};
    EXPECT_EQ(g_order, expected);
}

TEST_F(FrameOrderTest, ScriptedInputArrivesInTheInputPhase) {
    vx::InputScript script;
    std::string error;
    // Times count from the start of the script and need not be sorted: the click at 0.1 is due
    // after 0.2 s, while the tap at 0.5, written first, is not.
    ASSERT_TRUE(script.Parse("0.5 tap\n0.1 click UI/Home/Start\n# comment\n", error)) << error;
    std::vector<std::string> got;
    vx::Input::Get().OnPointer.Add([&](const vx::PointerEvent& e) {
        got.push_back(std::to_string(static_cast<int>(e.type)) + e.target);
    });
    script.Pump(0.2);
    vx::Input::Get().Dispatch();
    // The leading 2 is the numeric event type of a click, followed by its target.
    EXPECT_EQ(got, (std::vector<std::string>{"2UI/Home/Start"}));
    script.Pump(1.0);
    vx::Input::Get().Dispatch();
    EXPECT_EQ(got.size(), 4u);  // press, release, click of the tap
    vx::Input::Get().Reset();
    EXPECT_FALSE(script.Parse("abc tap", error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    EXPECT_FALSE(script.Parse("1 jump", error));
    // Only blanks and a carriage return follow the command, which counts as a missing target.
    EXPECT_FALSE(script.Parse("1 click   \r", error));
    // A widget path runs to the end of the line, spaces inside names included.
    ASSERT_TRUE(script.Parse("0 click UI/Shop/Scroll View/Viewport/101 \r\n", error)) << error;
    got.clear();
    // Reset also dropped the first handler. Otherwise both would append to the same list and the
    // click would appear twice.
    vx::Input::Get().OnPointer.Add([&](const vx::PointerEvent& e) {
        got.push_back(std::to_string(static_cast<int>(e.type)) + e.target);
    });
    script.Pump(0);
    vx::Input::Get().Dispatch();
    EXPECT_EQ(got, (std::vector<std::string>{"2UI/Shop/Scroll View/Viewport/101"}));
    vx::Input::Get().Reset();
}

}  // namespace
