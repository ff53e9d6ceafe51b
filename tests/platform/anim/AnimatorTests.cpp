/*
 * Drives an Animator over a small rig through playing, cross-fading, events, speed parameters,
 * follow-up states and faulty content, then checks that a pose written late reads the same as one
 * written at once. The main fixture writes clips, controller and prefab as JSON before it
 * instantiates the rig. Tests move time with anim->Update, which advances that animator directly,
 * or with Step, which runs engine frames. An EventLog on the root records the events. The later
 * fixtures repeat the same work with deferred posing off and on; that setting is shared by all
 * animators, so they switch it back on when done.
 */
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "platform/anim/AnimationBinding.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/assets/AssetJson.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "tests/platform/anim/AnimFixture.h"

namespace {

using animtest::EventLog;
using vx::Animator;

// A rig with the Animator on its root and two children, Arm and Only. The pointers do not own what
// they point to, so a test that destroys an object must not use its pointer afterwards.
class AnimatorTest : public animtest::AnimTest {
protected:
    vx::SceneObject* root = nullptr;
    vx::Transform* arm = nullptr;
    vx::Transform* only = nullptr;
    Animator* anim = nullptr;
    EventLog* log = nullptr;

    void SetUp() override {
        // The base set-up comes first because it prepares the asset folder that the files below go
        // into and empties the clip and controller caches.
        AnimTest::SetUp();
        // "move": Arm along three keys, once. "a"/"b": Arm held at x 0 / 10; "a" also lifts Only to y 5.
        Write("Anim/move", R"({"curves": [{"path": "Arm", "property": "position",
                                "keys": [[0, 0, 0, 0], [1, 2, 0, 0], [2, 2, 4, 0]]}]})");
        Write("Anim/a", R"({"loop": true, "length": 1, "curves": [
                              {"path": "Arm", "property": "position", "keys": [[0, 0, 0, 0]]},
                              {"path": "Only", "property": "position", "keys": [[0, 0, 5, 0]]}]})");
        Write("Anim/b", R"({"loop": true, "length": 1,
                             "curves": [{"path": "Arm", "property": "position", "keys": [[0, 10, 0, 0]]}],
                             "events": [{"time": 0, "function": "BStart"}]})");
        Write("Anim/tick", R"({"loop": true, "length": 1, "events": [
                                {"time": 0, "function": "Start"},
                                {"time": 0.5, "function": "Half", "float": 2.5, "int": 3, "string": "x"}]})");
        Write("Anim/switch", R"({"length": 1, "events": [{"time": 0.1, "function": "Switch"},
                                                          {"time": 0.2, "function": "Later"}]})");
        Write("Anim/ramp", R"({"loop": true, "length": 2, "curves": [{"path": "Arm", "property": "position",
                                "keys": [[0, 0, 0, 0], [2, 2, 0, 0]]}]})");
        Write("Anim/short", R"({"length": 0.5})");
        // The states cover one case each: "run" multiplies its speed of 2 by a parameter, "jump"
        // moves on to "a" by itself, and "empty" has no clip at all.
        Write("Anim/ctrl", R"({"defaultState": "a", "parameters": {"runSpeed": 1},
            "states": [{"name": "move", "clip": "Anim/move"}, {"name": "a", "clip": "Anim/a"},
                       {"name": "b", "clip": "Anim/b"}, {"name": "tick", "clip": "Anim/tick"},
                       {"name": "switch", "clip": "Anim/switch"},
                       {"name": "run", "clip": "Anim/ramp", "speed": 2, "speedParameter": "runSpeed"},
                       {"name": "jump", "clip": "Anim/short", "next": "a", "transition": 0.2},
                       {"name": "empty"}]})");
        Write("Prefabs/Rig",
              R"({"name": "Rig", "components": [{"type": "Animator", "controller": "Anim/ctrl"}],
                                 "children": [{"name": "Arm"}, {"name": "Only"}]})");
        // All files must be written by now, because instantiating the prefab makes the Animator
        // load its controller, and the controller its clips.
        root = vx::Instantiate(vx::AssetStore::Get().LoadTemplate("Prefabs/Rig"));
        anim = root->GetComponent<Animator>();
        arm = root->GetTransform()->Find("Arm");
        only = root->GetTransform()->Find("Only");
        // The log sits on the Animator's own object, since events are not passed down to children.
        log = root->AddComponent<EventLog>();
        // A fatal failure during set-up makes GoogleTest skip the test body, so the tests can use
        // anim without checking it.
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(anim->Controller(), nullptr);
    }
};

void ExpectVec(const glm::vec3& got, const glm::vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST_F(AnimatorTest, ClipMovesChildAlongItsKeysFrameByFrame) {
    EXPECT_EQ(anim->GetCurrentStateName(), "a");
    anim->Play("move");
    // Ten frames of 0.05 s are half a second. The arm covers x 0 to 2 in the first second and y 0
    // to 4 in the next, and the last 20 frames run past the end, where the final pose holds.
    const struct {
        int frames;
        glm::vec3 at;
    } steps[] = {{10, {1, 0, 0}}, {10, {2, 0, 0}}, {10, {2, 2, 0}}, {10, {2, 4, 0}}, {20, {2, 4, 0}}};
    for (const auto& s : steps) {
        Step(s.frames, 0.05);
        ExpectVec(arm->LocalPosition(), s.at, "arm");
    }
    // In all 60 frames make 3 s on a 2 s clip. Normalized time keeps counting beyond 1 although
    // the clip does not loop and the pose stands still.
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 3.0f / 2.0f, 1e-4f);
}

TEST_F(AnimatorTest, CrossFadeBlendsAndEndsInTheNewState) {
    // A zero step writes the pose of "a" without moving its time, so the fade starts from a known
    // place.
    anim->Update(0);
    ExpectVec(only->LocalPosition(), {0, 5, 0}, "only in a");
    anim->CrossFade("b", 0.5f);  // half of a's 1 s clip
    EXPECT_TRUE(anim->IsInTransition());
    // Until a fade is over, the state being left stays the current one and the target is only the
    // next one.
    EXPECT_EQ(anim->GetCurrentStateName(), "a");
    EXPECT_TRUE(anim->GetNextStateInfo().IsName("b"));

    // A quarter second is half of the fade, so the arm lies midway between 0 and 10. Clip "b" has
    // no curve for Only, which therefore blends from 5 towards its rest height of 0.
    anim->Update(0.25f);
    ExpectVec(arm->LocalPosition(), {5, 0, 0}, "arm half way");
    ExpectVec(only->LocalPosition(), {0, 2.5f, 0}, "only half way back to its rest pose");
    anim->Update(0.25f);
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_EQ(anim->GetCurrentStateName(), "b");
    // The target runs during the fade: 0.5 s of its 1 s clip have passed, and the end of the fade
    // does not start it again.
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 0.5f, 1e-5f);
    ExpectVec(arm->LocalPosition(), {10, 0, 0}, "arm in b");
    ExpectVec(only->LocalPosition(), {0, 0, 0}, "only at rest");

    anim->CrossFade("b", 0.5f);  // already there: nothing to do
    EXPECT_FALSE(anim->IsInTransition());
}

TEST_F(AnimatorTest, InterruptedCrossFadeGoesOnFromTheHeavierState) {
    const struct {
        float before;
        const char* source;
    } cases[] = {{0.1f, "a"}, {0.4f, "b"}};
    // The fade lasts 0.5 s. After 0.1 s "b" weighs 0.2, so "a" stays the source of the new fade;
    // after 0.4 s it weighs 0.8 and takes over as the source.
    for (const auto& c : cases) {
        // An explicit start time puts "a" back at its beginning and ends the fade left over from
        // the row before.
        anim->Play("a", 0, 0.f);
        anim->CrossFade("b", 0.5f);
        anim->Update(c.before);
        anim->CrossFade("move", 0.5f);
        EXPECT_EQ(anim->GetCurrentStateName(), c.source) << c.before;
        EXPECT_TRUE(anim->GetNextStateInfo().IsName("move"));
    }
}

TEST_F(AnimatorTest, PlayAtNormalizedTimeAndKeepingTime) {
    // The arguments are state, layer and normalized time. Half of the 2 s clip is second 1, where
    // the arm's key has x 2.
    anim->Play("move", 0, 0.5f);
    anim->Update(0);
    ExpectVec(arm->LocalPosition(), {2, 0, 0}, "half way through move");
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 0.5f, 1e-6f);

    // Half a second is a quarter of the clip, so the time goes from 0.5 to 0.75 and has to stay
    // there through the plain Play that follows.
    anim->Update(0.5f);
    anim->Play("move");  // already playing: goes on
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 0.75f, 1e-6f);
    anim->Play("move", -1, 0.f);  // restart, default layer
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 0.f, 1e-6f);
    anim->Update(0.5f);
    anim->Play("a");
    anim->Play("move");  // another state in between: starts at 0
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 0.f, 1e-6f);

    EXPECT_THROW(anim->Play("nope"), vx::ContentError);
    // Layers 0 and -1 are both accepted above, while layer 1 is refused.
    EXPECT_THROW(anim->Play("move", 1), vx::ContentError);
    EXPECT_THROW(anim->CrossFade("nope", 0.2f), vx::ContentError);
    // The refused calls must leave the playing state as it was.
    EXPECT_EQ(anim->GetCurrentStateName(), "move");
}

TEST_F(AnimatorTest, EventsFireOncePerCrossingIncludingLoopWrap) {
    auto* child = Make("Child", root->GetTransform())->AddComponent<EventLog>();
    auto* off = root->AddComponent<EventLog>();
    off->SetEnabled(false);
    anim->Play("tick");
    // The 41st frame is needed because an event fires in the step that begins on it: after 40
    // frames the time is 2.0, and the third start is still to come.
    Step(41, 0.05);  // 2.05 s of a 1 s loop: starts at 0, 1, 2 and halves at 0.5, 1.5
    EXPECT_EQ(log->Count("Start"), 3);
    EXPECT_EQ(log->Count("Half"), 2);
    // A step of no length covers no events, so the log stays at 3 + 2 = 5 entries.
    anim->Update(0);
    EXPECT_EQ(log->got.size(), 5u);
    const auto& half = log->got[1];
    EXPECT_EQ(half.name, "Half");
    EXPECT_FLOAT_EQ(half.arg.floatParameter, 2.5f);
    EXPECT_EQ(half.arg.intParameter, 3);
    EXPECT_EQ(half.arg.stringParameter, "x");
    EXPECT_TRUE(child->got.empty()) << "events go to the animator's own object";
    EXPECT_TRUE(off->got.empty()) << "disabled receivers hear nothing";

    // One long step across the wrap still fires each once.
    anim->Play("tick", 0, 0.9f);
    log->got.clear();
    // The time goes from 0.9 to 1.6 and passes the start at 1.0 and the half at 1.5.
    anim->Update(0.7f);
    EXPECT_EQ(log->Count("Start"), 1);
    EXPECT_EQ(log->Count("Half"), 1);
}

TEST_F(AnimatorTest, HandlerThatSwitchesStateEndsTheOldStatesEvents) {
    log->onEvent = [&](std::string_view name) {
        if (name == "Switch") anim->Play("a");
    };
    anim->Play("switch");
    // The step passes both 0.1 and 0.2, but the handler calls Play while the events are still
    // being delivered. "Later" belongs to the state just left, so it must not fire.
    anim->Update(0.3f);
    EXPECT_EQ(log->Count("Switch"), 1);
    EXPECT_EQ(log->Count("Later"), 0);
    EXPECT_EQ(anim->GetCurrentStateName(), "a");
}

TEST_F(AnimatorTest, EventWithoutReceiverIsLoggedOnce) {
    // The pointer must not be used after this, and the Step below gives the engine a frame to
    // carry out the removal before logging is captured.
    vx::Engine::Get().Destroy(log);
    Step();
    vx::LogCapture capture;
    anim->Play("tick");
    // Three updates of 1 s reach the start event three times, yet the warning for its name comes
    // once.
    for (int i = 0; i < 3; ++i) anim->Update(1.f);
    EXPECT_EQ(capture.Count(vx::LogLevel::Warn, "\"Start\""), 1);
}

TEST_F(AnimatorTest, FloatParameterScalesStateSpeed) {
    const struct {
        float runSpeed, animatorSpeed, normalized;
    } cases[] = {
        {0.f, 1.f, 0.f}, {0.5f, 1.f, 0.25f}, {1.f, 1.f, 0.5f}, {1.f, 2.f, 1.0f}, {-0.5f, 1.f, -0.25f}};
    // Normalized time is 0.5 s x 2 x runSpeed x animator speed / 2 s, so 0.5 and 1 give 0.25, and
    // 1 and 2 give 1. A negative parameter runs the state backwards, to a time below 0.
    for (const auto& c : cases) {
        anim->speed = c.animatorSpeed;
        anim->SetFloat("runSpeed", c.runSpeed);
        EXPECT_FLOAT_EQ(anim->GetFloat("runSpeed"), c.runSpeed);
        // The explicit time 0 matters, since a plain Play would let "run" go on from where the
        // previous row ended.
        anim->Play("run", 0, 0.f);
        anim->Update(0.5f);  // 0.5 s x speed 2 x runSpeed over a 2 s clip
        EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, c.normalized, 1e-6f) << c.runSpeed;
        // The reported speed is the state's own, 2 x runSpeed; the animator's overall speed is not
        // part of it.
        EXPECT_NEAR(anim->GetCurrentStateInfo().speed, 2.f * c.runSpeed, 1e-6f);
    }
    const int id = anim->ParameterId("runSpeed");
    anim->SetFloat(id, 3.f);
    EXPECT_FLOAT_EQ(anim->GetFloat("runSpeed"), 3.f);

    vx::LogCapture capture;
    // Setting an unknown parameter does not create it: the value is dropped, the name is warned
    // about once, and reading it gives 0.
    anim->SetFloat("walkSpeed", 1.f);
    anim->SetFloat("walkSpeed", 2.f);
    EXPECT_EQ(capture.Count(vx::LogLevel::Warn, "walkSpeed"), 1);
    EXPECT_FLOAT_EQ(anim->GetFloat("walkSpeed"), 0.f);
}

TEST_F(AnimatorTest, UpdateZeroAppliesThePoseNowWithoutEvents) {
    anim->Play("b");
    // Play only chooses the state; the bones move at the next update.
    ExpectVec(arm->LocalPosition(), {0, 0, 0}, "before any update");
    anim->Update(0);
    ExpectVec(arm->LocalPosition(), {10, 0, 0}, "after Update(0)");
    // The start event lies at time 0, and a zero step does not cover it. The first step with a
    // length fires it, and the second must not repeat it.
    EXPECT_EQ(log->Count("BStart"), 0);
    anim->Update(0.01f);
    anim->Update(0.01f);
    EXPECT_EQ(log->Count("BStart"), 1);
    // A restart from the beginning fires the start event again.
    anim->Play("b", 0, 0.f);
    anim->Update(0);
    anim->Update(0.01f);
    EXPECT_EQ(log->Count("BStart"), 2);
}

TEST_F(AnimatorTest, StateWithFollowUpLeavesAtItsExitTime) {
    anim->Play("jump");
    anim->Update(0.4f);
    EXPECT_FALSE(anim->IsInTransition());
    // 0.4 + 0.15 = 0.55 s is past the exit at 0.5 s, so the fade to "a" starts within this update
    // without a call, while "jump" still counts as the current state.
    anim->Update(0.15f);  // past the 0.5 s clip's end
    EXPECT_EQ(anim->GetCurrentStateName(), "jump");
    EXPECT_TRUE(anim->GetNextStateInfo().IsName("a"));
    anim->Update(0.1f);  // 0.2 of the 0.5 s clip
    EXPECT_EQ(anim->GetCurrentStateName(), "a");
    EXPECT_FALSE(anim->IsInTransition());
}

TEST_F(AnimatorTest, StateWithoutClipReturnsEveryPropertyToRest) {
    anim->Play("b");
    anim->Update(0);
    anim->Play("empty");
    // The arm was left at x 10 by "b", and "empty" says nothing about it, so the animator itself
    // has to put the rest value back.
    anim->Update(0.1f);
    ExpectVec(arm->LocalPosition(), {0, 0, 0}, "arm at rest");
    // Without a clip, time counts as if the length were 1 s.
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 0.1f, 1e-6f);
}

TEST_F(AnimatorTest, SystemAdvancesActiveAnimatorsOnGameTime) {
    const size_t before = vx::AnimationSystem::Get().Count();
    anim->Play("run");
    // One frame moves "run" by 0.05 s x 2 / 2 s = 0.05 of its clip.
    Step(1, 0.05);
    const float t0 = anim->GetCurrentStateInfo().normalizedTime;
    EXPECT_NEAR(t0, 0.05f, 1e-5f);

    vx::Time::SetTimeScale(0.f);
    Step(5, 0.05);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo().normalizedTime, t0) << "paused game time";
    anim->unscaledTime = true;
    Step(1, 0.05);
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, t0 + 0.05f, 1e-5f) << "real time runs on";
    // Game time runs again from here, so that the next checks measure the effect of being inactive
    // and not that of a paused clock.
    vx::Time::SetTimeScale(1.f);
    anim->unscaledTime = false;

    root->SetActive(false);
    EXPECT_EQ(vx::AnimationSystem::Get().Count(), before - 1);
    const float t1 = anim->GetCurrentStateInfo().normalizedTime;
    Step(5, 0.05);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo().normalizedTime, t1) << "inactive";
    // Back in the system's list, the animator goes on from t1 and does not make up for the five
    // frames it sat out.
    root->SetActive(true);
    Step(1, 0.05);
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, t1 + 0.05f, 1e-5f);

    vx::Destroy(root);
    // The count is read a frame after the call, once the engine has had the chance to remove the
    // object. The fixture's pointers into the rig are no longer usable.
    Step();
    EXPECT_EQ(vx::AnimationSystem::Get().Count(), before - 1);
}

// These tests share no rig, only the asset folder and the emptied caches, because each writes its
// own content, much of it faulty on purpose.
class AnimatorContent : public animtest::AnimTest {};

TEST_F(AnimatorContent, MissingControllerIsALoggedContentError) {
    Write("Prefabs/Skin",
          R"({"name": "Skin", "components": [{"type": "Animator", "controller": "Anim/none"}]})");
    // The capture has to begin before the prefab is instantiated, as that is when the error is
    // logged.
    vx::LogCapture capture;
    vx::SceneObject* o = vx::Instantiate(vx::AssetStore::Get().LoadTemplate("Prefabs/Skin"));
    EXPECT_EQ(capture.Count(vx::LogLevel::Error, "Anim/none"), 1);
    auto* a = o->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Controller(), nullptr);
    EXPECT_EQ(a->GetCurrentStateName(), "");
    Step(3);  // keeps running
    // A prefab with a bad controller still yields a working object and a log entry, whereas code
    // that asks the animator directly gets an exception.
    EXPECT_THROW(a->Play("idle"), vx::ContentError);
    EXPECT_THROW(a->SetController("Anim/none"), vx::ContentError);
}

TEST_F(AnimatorContent, ControllerNamingAMissingClipNamesIt) {
    Write("Anim/c", R"({"states": [{"name": "idle", "clip": "Anim/gone"}]})");
    try {
        vx::AnimatorController::Load("Anim/c");
        ADD_FAILURE() << "loaded";
    } catch (const vx::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Anim/gone"), std::string::npos) << e.what();
    }
    // Each text is paired with a piece of the expected message. References between states and
    // parameters are checked when the controller is built, so a wrong name shows up there and not
    // when the state is first played.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"states": []})", "states"},
        {R"({"states": [{"name": "a"}, {"name": "a"}]})", "second state"},
        {R"({"states": [{"name": "a", "speedParameter": "p"}]})", "no parameter"},
        {R"({"states": [{"name": "a", "next": "z"}]})", "no state \"z\""},
        {R"({"defaultState": "z", "states": [{"name": "a"}]})", "defaultState"},
    };
    for (const auto& [text, part] : bad) {
        try {
            vx::AnimatorController::FromJson(vx::AssetJson::View(nlohmann::json::parse(text)), "c");
            ADD_FAILURE() << "accepted " << text;
        } catch (const vx::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    }
}

TEST_F(AnimatorContent, MissingChildPathIsSkippedAndLoggedOnce) {
    Write("Anim/two", R"({"loop": true, "length": 1, "curves": [
        {"path": "Arm", "property": "position", "keys": [[0, 0, 0, 0], [1, 1, 0, 0]]},
        {"path": "Ghost/Hand", "property": "scale", "keys": [[0, 2, 2, 2]]}]})");
    Write("Anim/c2", R"({"states": [{"name": "idle", "clip": "Anim/two"}]})");
    vx::LogCapture capture;
    vx::SceneObject* o = Make("Rig");
    vx::Transform* armT = Make("Arm", o->GetTransform())->GetTransform();
    auto* a = o->AddComponent<Animator>();
    // Curve paths are matched to children during this call, so Arm has to exist already. The path
    // without a child is warned about here, before any frame runs.
    a->SetController("Anim/c2");
    EXPECT_EQ(capture.Count(vx::LogLevel::Warn, "Ghost/Hand"), 1);
    // Six frames make 0.3 s, and the arm moves 1 per second, so the curve that was found still
    // plays beside the skipped one.
    Step(6, 0.05);
    EXPECT_NEAR(armT->LocalPosition().x, 0.3f, 1e-4f);
    EXPECT_EQ(capture.Count(vx::LogLevel::Warn, "Ghost/Hand"), 1);
}

}  // namespace

namespace {

// What a script saw of a rig: every value read, in order.
struct Seen {
    std::vector<glm::vec3> values;
    std::vector<bool> moved;  // did the hand's version change since the last look
    bool operator==(const Seen&) const = default;
};

// The steps a script is made of. Keeping them as data lets the same sequence run once in each
// posing mode.
enum class Op { Frames, ReadArm, ReadHandWorld, ReadHandVersion, WriteArm, PlayB, FadeToA, Rotate, Destroy };

// With posing deferred, an animator may owe a bone its pose until something needs it. This fixture
// plays a script in either mode, so that what the reads saw can be compared.
class OwedPoseTest : public AnimatorTest {
protected:
    // Runs `ops` on a fresh rig (a hand under the arm) and records what the reads saw.
    Seen Run(std::span<const Op> ops, bool deferred) {
        // The mode is chosen before the rig exists, so every pose of this rig is handled the same
        // way.
        vx::AnimationBinding::SetDeferred(deferred);
        vx::SceneObject* rig = vx::Instantiate(vx::AssetStore::Get().LoadTemplate("Prefabs/Rig"));
        Animator* a = rig->GetComponent<Animator>();
        vx::Transform* rigArm = rig->GetTransform()->Find("Arm");
        // The hand is not animated itself. Its world position follows the arm, so reading it shows
        // whether a pose owed above it is noticed.
        vx::SceneObject* hand = Make("Hand", rigArm);
        hand->GetTransform()->SetLocalPosition({0, 1, 0});
        a->Play("run");
        Seen seen;
        unsigned version = hand->GetTransform()->Version();
        float x = 0.f;
        for (Op op : ops) {
            switch (op) {
                case Op::Frames:
                    Step(3, 1.0 / 60);
                    break;
                case Op::ReadArm:
                    seen.values.push_back(rigArm->LocalPosition());
                    break;
                case Op::ReadHandWorld:
                    seen.values.push_back(hand->GetTransform()->Position());
                    break;
                case Op::ReadHandVersion: {
                    // Only whether the version changed is recorded, because the numbers themselves
                    // need not agree between two separate rigs.
                    const unsigned v = hand->GetTransform()->Version();
                    seen.moved.push_back(v != version);
                    version = v;
                    break;
                }
                case Op::WriteArm:
                    rigArm->SetLocalPosition({x += 0.5f, 3.f, 0.f});  // game code moving a bone
                    break;
                case Op::PlayB:
                    a->Play("b");
                    break;
                case Op::FadeToA:
                    a->CrossFade("a", 0.5f);
                    break;
                case Op::Rotate:
                    // Turning the root changes the hand's world position but leaves the arm's
                    // local one alone.
                    rig->GetTransform()->SetEulerAngles({0.f, 30.f, 0.f});
                    break;
                case Op::Destroy:
                    // The animator pointer is dead after this step, so a script must not have
                    // PlayB or FadeToA behind Destroy.
                    vx::Engine::Get().Destroy(a);  // the animator goes, the bones stay
                    Step(1, 1.0 / 60);
                    break;
            }
        }
        // Both reads close every script, so a pose still owed at its end is compared as well.
        seen.values.push_back(rigArm->LocalPosition());
        seen.values.push_back(hand->GetTransform()->Position());
        vx::Engine::Get().Destroy(rig);
        Step(1, 1.0 / 60);
        // Deferral is left on because the tests below count on it without setting it themselves.
        vx::AnimationBinding::SetDeferred(true);
        return seen;
    }
};

// An owed pose must read exactly as the pose written at once would, whoever reads or writes the rig when.
TEST_F(OwedPoseTest, ReadsAndWritesSeeExactlyThePoseAnAtOnceWriteLeaves) {
    using enum Op;
    // The scripts touch the rig where a pose may still be owed: after several unread frames,
    // before game code overwrites the arm, across state changes, under a turned root and after the
    // animator itself is gone.
    const std::vector<std::vector<Op>> scripts = {
        {Frames, ReadArm, Frames, Frames, ReadArm},
        {Frames, ReadHandWorld, Frames, ReadHandVersion, Frames, Frames, ReadHandVersion, ReadHandWorld},
        {Frames, WriteArm, ReadArm, Frames, WriteArm, Frames, ReadHandWorld},
        {Frames, PlayB, Frames, ReadHandVersion, ReadArm, FadeToA, Frames, ReadArm, Frames, ReadHandWorld},
        {Frames, Rotate, ReadHandWorld, Frames, Rotate, ReadHandVersion, ReadHandWorld},
        {Frames, Frames, Destroy, ReadHandVersion, ReadArm, Frames, ReadHandVersion, ReadHandWorld},
        {PlayB, Frames, ReadHandVersion, Frames, ReadHandVersion, Frames, ReadHandVersion},
    };
    for (size_t i = 0; i < scripts.size(); ++i) {
        const Seen atOnce = Run(scripts[i], false);
        const Seen owed = Run(scripts[i], true);
        EXPECT_EQ(owed.values.size(), atOnce.values.size()) << "script " << i;
        // The sizes are expected but not asserted to be equal, so the loop stops at the shorter
        // list. Values are compared without tolerance, since deferring may change when a pose is
        // written but not a single bit of it.
        for (size_t k = 0; k < std::min(owed.values.size(), atOnce.values.size()); ++k)
            EXPECT_EQ(owed.values[k], atOnce.values[k]) << "script " << i << " read " << k;
        EXPECT_EQ(owed.moved, atOnce.moved) << "script " << i;
    }
}

TEST_F(OwedPoseTest, AnUnreadRigIsLeftUnposedUntilTheFirstRead) {
    anim->Play("run");
    Step(4, 1.0 / 60);
    vx::PoseSource* source = arm->GetPoseSource();
    ASSERT_NE(source, nullptr);
    // Asking whether a pose is owed must not itself cause it to be written, or this could not be
    // seen.
    EXPECT_TRUE(source->PoseOwed());
    vx::SceneObject* hand = Make("Hand", arm);
    const glm::vec3 at = hand->GetTransform()->Position();  // a read below the bone pays the pose
    EXPECT_FALSE(source->PoseOwed());
    ExpectVec(at, arm->LocalPosition(), "hand on the arm");
    // Four frames at speed 2 make about 0.13 s on a ramp of 1 per second, so x is about 0.13. An
    // arm still at rest would pass the comparison above but not this one.
    EXPECT_GT(arm->LocalPosition().x, 0.f);
}

TEST_F(OwedPoseTest, TwoAnimatorsOnOneBoneWriteAtOnceInTheirOrder) {
    vx::SceneObject* second = Make("Second", root->GetTransform()->Parent());
    // The second animator's curve names Rig/Arm from its own object, so the rig has to hang
    // beneath it before its controller is set.
    root->GetTransform()->SetParent(second->GetTransform());
    Animator* other = second->AddComponent<Animator>();
    Write("Anim/farArm", R"({"loop": true, "length": 1, "curves": [
                              {"path": "Rig/Arm", "property": "position", "keys": [[0, 7, 0, 0]]}]})");
    Write("Anim/ctrl2", R"({"defaultState": "far", "states": [{"name": "far", "clip": "Anim/farArm"}]})");
    other->SetController("Anim/ctrl2");
    anim->Play("b");  // holds the arm at x 10; the second animator, later in the list, at 7
    Step(2, 1.0 / 60);
    // With two writers on one bone, a pose paid late could overwrite the other's and change who
    // comes last, so none may be left owing here.
    EXPECT_FALSE(arm->GetPoseSource()->PoseOwed());
    ExpectVec(arm->LocalPosition(), {7, 0, 0}, "the later animator wins, as when both write at once");
}

}  // namespace

namespace {

// Each way of reading a bone, as a vector of floats to compare.
using Read = std::vector<float> (*)(const vx::Transform&);
// Vectors and quaternions are flattened to floats so that all readers share one function type and
// one comparison.
std::vector<float> V3(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
std::vector<float> Q(const glm::quat& q) {
    return {q.w, q.x, q.y, q.z};
}

// Poses the arm in the chosen mode and reads it through one function. The same rig serves both
// modes, so each run has to undo what the last one left behind.
class OwedPoseReadTest : public AnimatorTest {
protected:
    // The spun, scaled and moved arm after a few frames, read once through `read`.
    std::vector<float> ReadAfterFrames(Read read, bool deferred) {
        vx::AnimationBinding::SetDeferred(deferred);
        // Rotation, scale and position all change at once, so a reader that used any stale part
        // would give a different result.
        Write("Anim/spin", R"({"loop": true, "length": 1, "curves": [
            {"path": "Arm", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 90, 40, 10]]},
            {"path": "Arm", "property": "scale", "keys": [[0, 1, 1, 1], [1, 2, 3, 4]]},
            {"path": "Arm", "property": "position", "keys": [[0, 0, 0, 0], [1, 3, 2, 1]]}]})");
        Write("Anim/spinCtrl",
              R"({"defaultState": "spin", "states": [{"name": "spin", "clip": "Anim/spin"}]})");
        // Both runs start from the same rest pose.
        arm->SetLocalPosition({0, 0, 0});
        arm->SetLocalRotation(glm::quat(1, 0, 0, 0));
        arm->SetLocalScale({1, 1, 1});
        // Setting the controller again has to start the clip from its beginning, or the second run
        // would read a later pose than the first.
        anim->SetController("Anim/spinCtrl");
        Step(1, 1.0 / 60);
        (void)arm->LocalToWorld();  // a clean start, so the read below is the first of the owed pose
        Step(7, 1.0 / 60);
        // A run makes just one read here, because a second one would find the pose already written
        // and prove nothing.
        std::vector<float> got = read(*arm);
        vx::AnimationBinding::SetDeferred(true);
        return got;
    }
};

TEST_F(OwedPoseReadTest, EveryReadOfABoneSeesTheOwedPose) {
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // Read. A getter is covered only if it has a row here.
    const std::vector<std::pair<const char*, Read>> reads = {
        {"LocalPosition", [](const vx::Transform& t) { return V3(t.LocalPosition()); }},
        {"LocalRotation", [](const vx::Transform& t) { return Q(t.LocalRotation()); }},
        {"LocalEulerAngles", [](const vx::Transform& t) { return V3(t.LocalEulerAngles()); }},
        {"LocalScale", [](const vx::Transform& t) { return V3(t.LocalScale()); }},
        {"Position", [](const vx::Transform& t) { return V3(t.Position()); }},
        {"Rotation", [](const vx::Transform& t) { return Q(t.Rotation()); }},
        {"EulerAngles", [](const vx::Transform& t) { return V3(t.EulerAngles()); }},
        {"LossyScale", [](const vx::Transform& t) { return V3(t.LossyScale()); }},
        {"TransformPoint",
         [](const vx::Transform& t) {
             return V3(t.TransformPoint({1, 1, 1}));
         }},
        {"TransformDirection",
         [](const vx::Transform& t) {
             return V3(t.TransformDirection({0, 0, 1}));
         }},
    };
    for (const auto& [name, read] : reads) {
        // The run that writes at once gives the reference, and the deferred run must match it
        // exactly.
        const std::vector<float> atOnce = ReadAfterFrames(read, false);
        const std::vector<float> owed = ReadAfterFrames(read, true);
        EXPECT_EQ(owed, atOnce) << name;
    }
}

}  // namespace
