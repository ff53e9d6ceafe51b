/*
 * Plays two small clips on a spawned prop and reads the result back from its child transforms.
 * SetUp writes the clip files; Spawn then writes a template naming them, instantiates it and fills
 * the fixture's pointers, so a test calls Spawn before it touches the player. Time moves only
 * through Step, in slices of 0.05 s, which lets the expected poses be worked out from the keys.
 */
#include <gtest/gtest.h>

#include "platform/anim/LegacyAnimation.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "tests/platform/anim/AnimFixture.h"

namespace {

using animtest::EventLog;
using vx::LegacyAnimation;

class LegacyAnimationTest : public animtest::AnimTest {
protected:
    vx::SceneObject* prop = nullptr;
    LegacyAnimation* player = nullptr;
    vx::Transform* blade = nullptr;
    vx::Transform* body = nullptr;

    void SetUp() override {
        AnimTest::SetUp();
        // "spin" turns Blade a full circle every 2 s; "pop" grows Body from 1 to 2 in 0.5 s, once.
        Write("Anim/Props/spin", R"({"loop": true, "curves": [{"path": "Blade", "property": "rotation",
                                      "keys": [[0, 0, 0, 0], [2, 0, 360, 0]]}]})");
        // With no "loop" key the clip ends at its last key. The event sits at that same 0.5 s, so
        // it tests that an event on the very end still fires.
        Write("Anim/Props/pop", R"({"curves": [{"path": "Body", "property": "scale",
                                     "keys": [[0, 1, 1, 1], [0.5, 2, 2, 2]]}],
                                     "events": [{"time": 0.5, "function": "Popped"}]})");
    }
    // The clips argument is raw JSON array text pasted into the template, so it has to bring its
    // own brackets and quotes. Its first entry is the clip that plays by default.
    void Spawn(bool autoPlay, const char* clips = R"(["Anim/Props/spin", "Anim/Props/pop"])") {
        Write("Prefabs/Prop",
              std::string(R"({"name": "Prop", "components": [{"type": "LegacyAnimation", "clips": )") +
                  clips + R"(, "playAutomatically": )" + (autoPlay ? "true" : "false") +
                  R"(}], "children": [{"name": "Blade"}, {"name": "Body"}]})");
        prop = vx::Instantiate(vx::AssetStore::Get().LoadTemplate("Prefabs/Prop"));
        player = prop->GetComponent<LegacyAnimation>();
        blade = prop->GetTransform()->Find("Blade");
        body = prop->GetTransform()->Find("Body");
    }
    float BladeYaw() const { return blade->LocalEulerAngles().y; }
};

TEST_F(LegacyAnimationTest, PlaysTheFirstClipAutomatically) {
    Spawn(true);
    EXPECT_TRUE(player->IsPlaying("spin"));
    Step(10, 0.05);  // 0.5 s: a quarter turn
    EXPECT_NEAR(BladeYaw(), 90.f, 1e-2f);
}

TEST_F(LegacyAnimationTest, WaitsForPlayWhenNotAutomatic) {
    Spawn(false);
    Step(10, 0.05);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(BladeYaw(), 0.f, 1e-3f);
    // Play without a name starts the first clip of the list, from time 0, since nothing advanced
    // during the earlier steps.
    EXPECT_TRUE(player->Play());
    Step(10, 0.05);
    EXPECT_NEAR(BladeYaw(), 90.f, 1e-2f);
}

TEST_F(LegacyAnimationTest, OnceClipStopsOnItsLastPoseAndRewindPlayRestarts) {
    Spawn(true);
    Step(10, 0.05);
    // The log sits on the same object as the player and is added before "pop" starts, so it is
    // there when the event fires.
    auto* events = prop->AddComponent<EventLog>();
    EXPECT_TRUE(player->Play("pop"));  // by name; spin stops where it is
    EXPECT_TRUE(player->IsPlaying("pop"));
    // 12 steps make 0.6 s, past the 0.5 s end, so the scale must hold at 2 and not overshoot.
    Step(12, 0.05);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(body->LocalScale().x, 2.f, 1e-5f);
    EXPECT_NEAR(BladeYaw(), 90.f, 1e-2f) << "the other clip's properties are left alone";
    EXPECT_EQ(events->Count("Popped"), 1);
    // Another 0.5 s, a full clip length, shows that the finished clip does not fire its event
    // again.
    Step(10, 0.05);
    EXPECT_EQ(events->Count("Popped"), 1);

    player->Rewind();
    player->Play("Anim/Props/pop");  // by path
    // 0.25 s is half of the clip, so the scale is halfway from 1 to 2.
    Step(5, 0.05);
    EXPECT_NEAR(body->LocalScale().x, 1.5f, 1e-4f);
    player->Rewind();  // mid-play: back to the start, still playing
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_DOUBLE_EQ(player->Time(), 0.0);
    // Sample applies the pose for the current time without a step, which brings Body from 1.5 back
    // to 1.
    player->Sample();
    EXPECT_NEAR(body->LocalScale().x, 1.f, 1e-5f);
}

TEST_F(LegacyAnimationTest, PlayingClipGoesOnWhenPlayedAgain) {
    Spawn(true);
    Step(10, 0.05);
    // Playing the clip that already runs returns to neither its start nor its first pose: the time
    // stays at 0.5 s.
    player->Play("spin");
    EXPECT_NEAR(player->Time(), 0.5, 1e-5);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_THROW(player->Play("nothing"), vx::ContentError);
}

TEST_F(LegacyAnimationTest, MissingClipIsLoggedAndTheOthersPlay) {
    // The capture has to exist before Spawn, because the error is logged while the prop is loaded
    // and instantiated.
    vx::LogCapture capture;
    Spawn(true, R"(["Anim/Props/spin", "Anim/Props/lost"])");
    EXPECT_EQ(capture.Count(vx::LogLevel::Error, "Anim/Props/lost"), 1);
    Step(10, 0.05);
    EXPECT_NEAR(BladeYaw(), 90.f, 1e-2f);
}

}  // namespace
