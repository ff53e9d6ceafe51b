/*
 * Exercises single tweens from creation to death: a Tweens factory makes one, chained setters
 * configure it before the next frame, Frames advances it through the manager, and the returned
 * handle controls or queries it. The manager is shared by all tests and emptied around each one by
 * the fixture, which is why a test can expect a count of 0 at its end. Durations are mostly
 * multiples of 1/64 s, so 0.25 s is 16 frames and cycle ends can be checked at exact frames.
 * Setters and callbacks write to locals or to the fixture's value, which must outlive the tweens.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/core/ContentError.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "tests/platform/tween/TweenFixture.h"

namespace {

using vx::Ease;
using vx::LoopType;
using vx::RotateMode;
using vx::Tweens;

class TweenTest : public vxtest::TweenFixture {
protected:
    // A float read and written by tweens.
    float value = 0.f;
    // The current value is not passed in: the getter reads it when the tween starts. The lambdas
    // hold the fixture's address, which stays valid because TearDown kills what is left.
    vx::Tween TweenValue(float end, float duration) {
        return Tweens::Float([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
};

// A quaternion and its negative are the same rotation, hence the absolute value. For unit
// quaternions the limit accepts a difference of about half a degree.
bool SameRotation(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) > 0.99999f;
}

TEST_F(TweenTest, DelayThenStartCallbackThenValuesFromWhereTheTargetIsAtTheStart) {
    int starts = 0;
    vx::Tween t = TweenValue(10.f, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear).OnStart([&] { ++starts; });
    // One frame short of the delay of 16 frames.
    Frames(15);
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(t.IsStarted());
    EXPECT_EQ(value, 0.f);
    value = 4.f;  // changed during the delay: the tween starts from here
    // The delay ends exactly on this frame, leaving no time for movement: the tween starts and the
    // value stays 4. Half of the run later it is half way from 4 to 10, which is 7.
    Frames(1);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(t.IsStarted());
    EXPECT_FLOAT_EQ(value, 4.f);
    Frames(16);
    EXPECT_FLOAT_EQ(value, 7.f);
    Frames(16);
    EXPECT_FLOAT_EQ(value, 10.f);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, RealTimeTweensRunAtTimeScaleZeroAndGameTimeTweensDoNot) {
    float game = 0.f, real = 0.f;
    Tweens::Float([&] { return game; }, [&](float v) { game = v; }, 1.f, 0.5f).SetEase(Ease::Linear);
    Tweens::Float([&] { return real; }, [&](float v) { real = v; }, 1.f, 0.5f)
        .SetEase(Ease::Linear)
        .SetRealTime();
    vx::Time::SetTimeScale(0.f);
    Frames(16);
    EXPECT_EQ(game, 0.f);
    EXPECT_FLOAT_EQ(real, 0.5f);
    Frames(16);
    EXPECT_FLOAT_EQ(real, 1.f);
    EXPECT_EQ(game, 0.f);
    // The game-time tween made no progress while time stood still, so it now needs its full 32
    // frames.
    vx::Time::SetTimeScale(1.f);
    Frames(32);
    EXPECT_FLOAT_EQ(game, 1.f);
}

TEST_F(TweenTest, LaterTweenOnTheSameValueTakesOverFromTheValueReached) {
    value = 60.f;  // a field of view widened, then narrowed before the widening ends
    TweenValue(75.f, 1.f).SetRealTime();
    Frames(32);
    const float reached = value;
    ASSERT_GT(reached, 60.f);
    ASSERT_LT(reached, 75.f);
    // Starts from the value reached, somewhere between 60 and 75, while the first tween still has
    // 32 frames to run on the same value.
    TweenValue(60.f, 1.f).SetRealTime();
    Frames(1);
    EXPECT_NEAR(value, reached, 0.5f);  // no jump
    Frames(32);                         // the first tween has ended meanwhile; the view keeps narrowing
    EXPECT_LT(value, reached);
    // Completes the second tween's 64 frames: 1 + 32 + 31.
    Frames(31);
    EXPECT_FLOAT_EQ(value, 60.f);
    EXPECT_EQ(vx::TweenManager::Get().Count(), 0);
}

TEST_F(TweenTest, AbsoluteTargetsDoNotAddUp) {
    value = 60.f;
    TweenValue(75.f, 1.f).SetRealTime();
    Frames(10);
    // The second tween starts part of the way up but has the same absolute end. Adding 15 to the
    // value reached would overshoot 75.
    TweenValue(75.f, 1.f).SetRealTime();
    Frames(128);
    EXPECT_FLOAT_EQ(value, 75.f);
}

TEST_F(TweenTest, EndlessLoopCallsTheCycleHookEachCycleAndNeverCompletes) {
    int cycles = 0, completes = 0;
    vx::Tween t = TweenValue(1.f, 0.25f)
                      .SetEase(Ease::Linear)
                      .SetLoops(-1)
                      .OnStepComplete([&] { ++cycles; })
                      .OnComplete([&] { ++completes; });
    Frames(128);  // 2 s: eight cycles of 0.25 s
    EXPECT_EQ(cycles, 8);
    EXPECT_EQ(t.CompletedLoops(), 8);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_FLOAT_EQ(value, 0.f);  // a restart cycle begins at the start value
    // Frame 128 was the start of the ninth cycle, so eight more frames are half of it.
    Frames(8);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, CallbacksRunInOrderAcrossLoops) {
    std::string log;
    TweenValue(1.f, 0.125f)
        .SetLoops(2)
        .OnStart([&] { log += 'S'; })
        .OnUpdate([&] { log += 'u'; })
        .OnStepComplete([&] { log += 'C'; })
        .OnComplete([&] { log += 'D'; });
    // Two cycles take 16 frames; the four extra ones would add letters if the tween ran on past
    // its end.
    Frames(20);
    // Eight frames per cycle: seven updates inside the cycle; the cycle's last update comes before C, and
    // on the final cycle the last update, C and D arrive together.
    EXPECT_EQ(log,
              "Suuuuuuu"
              "Cuuuuuuuu"
              "uCD");
}

TEST_F(TweenTest, CompleteAtOnceWithoutCallbacksLandsOnTheEndQuietly) {
    vx::SceneObject* o = Make("Box");
    int updates = 0, completes = 0;
    vx::Tween t =
        Tweens::Move(o->GetTransform(), {5, 0, 0}, 1.f).OnUpdate([&] { ++updates; }).OnComplete([&] {
            ++completes;
        });
    Frames(8);
    const int updatesBefore = updates;
    // Jumps to the end value and kills the tween, with neither an update nor a completion call.
    // The count taken just before proves that for the updates.
    t.Complete(false);
    EXPECT_EQ(o->GetTransform()->Position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(t.IsActive());
    Frames(8);
    EXPECT_EQ(o->GetTransform()->Position(), glm::vec3(5, 0, 0));
}

TEST_F(TweenTest, CompleteAtOnceWithCallbacksRunsThemOnce) {
    vx::SceneObject* o = Make("Box");
    int starts = 0, completes = 0;
    vx::Tween t = Tweens::Move(o->GetTransform(), {5, 0, 0}, 1.f)
                      .SetDelay(1.f)
                      .OnStart([&] { ++starts; })
                      .OnComplete([&] { ++completes; });
    Frames(2);  // still waiting: completing it starts it first
    t.Complete(true);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
    Frames(80);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, CompleteAllOfATargetSettlesAPulseAndLeavesOtherTargetsAlone) {
    vx::SceneObject* counter = Make("Counter");
    vx::SceneObject* other = Make("Other");
    vx::Transform* ct = counter->GetTransform();
    // A pulse eased by a curve that rises and falls back to 0 ends at the scale it started from.
    const vx::AnimationCurve pulse({{0.f, 0.f, 0.f, 0.f}, {0.5f, 1.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}});
    int completes = 0;
    Tweens::Scale(ct, glm::vec3(1.2f, 1.1f, 1.f), 0.2f).SetEase(pulse).OnComplete([&] { ++completes; });
    Tweens::Move(ct, {0, 3, 0}, 1.f);
    vx::Tween others = Tweens::Move(other->GetTransform(), {9, 0, 0}, 1.f);
    // 6 frames are 0.094 s of 0.2 s, where the curve is about 0.99 and the scale in x about 1.198.
    Frames(6);  // near the top of the pulse
    EXPECT_GT(ct->LocalScale().x, 1.15f);
    // Counts the scale and the move. The pulse settles at 1 and not 1.2, because completing
    // applies the curve's last value, 0, rather than the end scale.
    EXPECT_EQ(vx::TweenManager::Get().CompleteAll(counter, false), 2);  // the object matches its transform
    EXPECT_EQ(ct->LocalScale(), glm::vec3(1.f));
    EXPECT_EQ(ct->Position(), glm::vec3(0, 3, 0));
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(others.IsPlaying());
    EXPECT_EQ(vx::TweenManager::Get().CountOf(ct), 0);
}

// One looped tween from 0 to 1 and where it must come to rest.
struct LoopCase {
    int loops;
    LoopType type;
    float end;  // value after all cycles, tweening 0 -> 1
};

TEST_F(TweenTest, LoopTypesEndWhereTheyShould) {
    // Yoyo ends at the start after an even number of cycles and at the end after an odd one.
    // Incremental carries each cycle on from the last, so three cycles reach 3.
    const LoopCase cases[] = {
        {2, LoopType::Yoyo, 0.f},    {4, LoopType::Yoyo, 0.f},        {3, LoopType::Yoyo, 1.f},
        {2, LoopType::Restart, 1.f}, {3, LoopType::Incremental, 3.f},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << " loops of type " << static_cast<int>(c.type));
        value = 0.f;
        vx::Tween t = TweenValue(1.f, 0.25f).SetLoops(c.loops, c.type);
        Frames(16);  // first cycle done: a restart begins again at 0, the others go on from 1
        EXPECT_FLOAT_EQ(value, c.type == LoopType::Restart ? 0.f : 1.f);
        // Runs the remaining cycles. Restart goes back to 0 between cycles, but after the last one
        // the value stays at 1.
        Frames(16 * (c.loops - 1));
        EXPECT_FLOAT_EQ(value, c.end);
        EXPECT_FALSE(t.IsActive());
        // Completing at once lands on the same value.
        value = 0.f;
        // Completed before any frame has run, so the end value has to be worked out from the loop
        // count and type alone.
        TweenValue(1.f, 0.25f).SetLoops(c.loops, c.type).Complete(false);
        EXPECT_FLOAT_EQ(value, c.end);
    }
}

TEST_F(TweenTest, YoyoPlaysTheSecondCycleBackwards) {
    TweenValue(1.f, 0.25f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    Frames(8);
    EXPECT_FLOAT_EQ(value, 0.25f);  // InQuad at half way
    // Now half way through the second cycle. Played backwards, InQuad gives 0.25 again; easing
    // afresh from 1 down to 0 would give 0.75 here.
    Frames(16);
    EXPECT_FLOAT_EQ(value, 0.25f);  // the mirror image on the way back
}

TEST_F(TweenTest, TweenDiesWithItsTargetWithoutTouchingIt) {
    vx::SceneObject* o = Make("Crate");
    int updates = 0, completes = 0;
    vx::Tween t =
        Tweens::Move(o->GetTransform(), {0, 0, 10}, 1.f).OnUpdate([&] { ++updates; }).OnComplete([&] {
            ++completes;
        });
    Frames(4);
    vx::Engine::Get().Destroy(o);
    Frames(1);  // freed at the end of this frame
    // Read only after the frame in which the object is freed, as the tween may still update during
    // that frame.
    const int updatesAtDeath = updates;
    Frames(80);
    EXPECT_EQ(updates, updatesAtDeath);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(t.IsActive());
    t.Complete(true);  // an inert handle does nothing
    t.Restart();
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(vx::TweenManager::Get().Count(), 0);
}

TEST_F(TweenTest, GetterSetterTweenDiesWithItsOwnerAndImmediateDestroyIsSafe) {
    vx::SceneObject* owner = Make("Owner");
    vx::SceneObject* target = Make("Target");
    float v = 0.f;
    int sets = 0;
    // A getter and setter name no target, so the owner passed last is what ties this tween's life
    // to an object.
    vx::Tween t = Tweens::Float([&] { return v; },
                                [&](float x) {
                                    v = x;
                                    ++sets;
                                },
                                1.f, 1.f, owner);
    vx::Tween m = Tweens::Move(target->GetTransform(), {1, 1, 1}, 1.f);
    Frames(2);
    // Takes effect at once: both handles must be inactive before another frame runs, and no setter
    // may be called afterwards.
    vx::Engine::Get().DestroyImmediate(owner);
    vx::Engine::Get().DestroyImmediate(target);
    const int setsBefore = sets;
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(m.IsActive());
    Frames(4);
    EXPECT_EQ(sets, setsBefore);
}

TEST_F(TweenTest, ShakeStaysOnItsAxesAndReturnsToTheStartPosition) {
    vx::SceneObject* cell = Make("Cell");
    vx::Transform* t = cell->GetTransform();
    const glm::vec3 start(3, 4, 5);
    t->SetLocalPosition(start);
    vx::Tween s = Tweens::ShakePosition(t, 0.1f, {10, 0, 0}, 10, 90, false, true);
    float widest = 0.f;
    // 0.1 s is 6.4 frames, so the shake ends on the seventh and the bound of 8 is not what stops
    // the loop.
    for (int i = 0; i < 8 && s.IsActive(); ++i) {
        Frames(1);
        const glm::vec3 p = t->LocalPosition();
        // Compared exactly, since an axis with strength 0 must not move at all.
        EXPECT_EQ(p.y, 4.f);
        EXPECT_EQ(p.z, 5.f);
        EXPECT_LE(std::abs(p.x - 3.f), 10.f);
        widest = std::max(widest, std::abs(p.x - 3.f));
    }
    EXPECT_GT(widest, 8.f);  // one full-strength swing there and back
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(t->LocalPosition(), start);
}

TEST_F(TweenTest, FadingShakeSwingsBackAndForthEverLess) {
    vx::SceneObject* cell = Make("Cell");
    vx::Transform* t = cell->GetTransform();
    // Five swings of eight frames each; without randomness each swing reverses the last one.
    Tweens::ShakePosition(t, 0.625f, {10, 0, 0}, 8, 0.f, false, true);
    std::vector<float> ends;
    for (int swing = 0; swing < 5; ++swing) {
        Frames(8);
        ends.push_back(t->LocalPosition().x);
    }
    // The first swing may go either way, so the signs of the others follow from it.
    const float sign = ends[0] > 0.f ? 1.f : -1.f;
    // The strength drops by a quarter of 10 with each swing, and the last one lands on the start
    // position.
    const std::vector<float> expected = {10.f * sign, -7.5f * sign, 5.f * sign, -2.5f * sign, 0.f};
    for (size_t i = 0; i < ends.size(); ++i) EXPECT_NEAR(ends[i], expected[i], 1e-4f) << "swing " << i;
}

TEST_F(TweenTest, ShakeIsReplayedExactlyFromTheSameSeedAndSnapsWhenAsked) {
    vx::SceneObject* cell = Make("Cell");
    vx::Transform* t = cell->GetTransform();
    auto run = [&](uint64_t seed, bool snapping) {
        // Seeded before the shake is created, and the position is reset too, so that two runs can
        // differ only by seed and snapping.
        vx::Random::Seed(seed);
        t->SetLocalPosition(glm::vec3(0.f));
        Tweens::ShakePosition(t, 0.5f, {10, 6, 0}, 10, 90, snapping, true);
        std::vector<glm::vec3> path;
        // 40 frames outlast the 32 of the shake, so the path ends with the cell at rest.
        for (int i = 0; i < 40; ++i) {
            Frames(1);
            path.push_back(t->LocalPosition());
        }
        return path;
    };
    const auto a = run(7, false);
    EXPECT_EQ(a, run(7, false));
    EXPECT_NE(a, run(8, false));
    for (const glm::vec3& p : run(7, true)) {
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
    }
    EXPECT_EQ(a.back(), glm::vec3(0.f));
}

TEST_F(TweenTest, RotationModesTurnAsTold) {
    vx::SceneObject* gear = Make("Gear");
    vx::Transform* t = gear->GetTransform();
    struct Case {
        RotateMode mode;
        glm::vec3 end;
        float quarter, half;  // z angle expected at a quarter and at half of the turn
    };
    // Half of a turn by -360 is -180, the same rotation as 180. Beyond360 must make the full turn
    // although its end equals its start.
    const Case cases[] = {
        {RotateMode::Beyond360, {0, 0, 360}, 90, 180},
        {RotateMode::AddLocal, {0, 0, -360}, -90, 180},
        {RotateMode::AddWorld, {0, 0, 360}, 90, 180},
        {RotateMode::Shortest, {0, 0, 270}, -22.5f, -45},  // the short way round is -90
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        t->SetLocalRotation(glm::quat(1, 0, 0, 0));
        Tweens::LocalRotate(t, c.end, 1.f, c.mode).SetEase(Ease::Linear);
        // A quarter of the 64 frames; the next 16 reach half, and the last 32 the end.
        Frames(16);
        EXPECT_TRUE(SameRotation(t->LocalRotation(), vx::EulerToQuat({0, 0, c.quarter})));
        Frames(16);
        EXPECT_TRUE(SameRotation(t->LocalRotation(), vx::EulerToQuat({0, 0, c.half})));
        Frames(32);
        EXPECT_TRUE(SameRotation(t->LocalRotation(), vx::EulerToQuat(c.end)));
    }
}

TEST_F(TweenTest, WorldRotationAddsAboutWorldAxesUnderATurnedParent) {
    vx::SceneObject* parent = Make("Parent");
    vx::SceneObject* child = Make("Child", parent->GetTransform());
    // Tilts the parent so that the child's own z axis and the world's z axis differ; otherwise a
    // turn about the wrong one would pass.
    parent->GetTransform()->SetLocalRotation(vx::EulerToQuat({90, 0, 0}));
    const glm::quat before = child->GetTransform()->Rotation();
    Tweens::Rotate(child->GetTransform(), {0, 0, 90}, 0.25f, RotateMode::AddWorld);
    Frames(16);
    // The turn multiplies from the left, which applies it about world axes; from the right it
    // would be about the child's own axes.
    EXPECT_TRUE(SameRotation(child->GetTransform()->Rotation(), vx::EulerToQuat({0, 0, 90}) * before));
}

TEST_F(TweenTest, PathWalksThroughItsWaypointsAtConstantSpeed) {
    vx::SceneObject* o = Make("Mover");
    // The object's own position is the unlisted first point, so there are two legs of 10. A
    // quarter of the way is (5, 0, 0) and half is the corner.
    const glm::vec3 points[] = {{10, 0, 0}, {10, 10, 0}};
    int completes = 0;
    Tweens::Path(o->GetTransform(), points, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    Frames(16);
    EXPECT_LT(glm::distance(o->GetTransform()->Position(), glm::vec3(5, 0, 0)), 1e-4f);
    Frames(16);
    EXPECT_LT(glm::distance(o->GetTransform()->Position(), glm::vec3(10, 0, 0)), 1e-4f);
    Frames(32);
    EXPECT_EQ(o->GetTransform()->Position(), glm::vec3(10, 10, 0));
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, SmoothRelativePathPassesThroughItsWaypoints) {
    vx::SceneObject* o = Make("Mover");
    o->GetTransform()->SetPosition({1, 0, 0});
    // Each offset counts from the start (1, 0, 0), not from the point before it: the path runs
    // through (1, 0, 5) and (5, 0, 5) to (5, 0, 0).
    const glm::vec3 offsets[] = {{0, 0, 5}, {4, 0, 5}, {4, 0, 0}};
    Tweens::Path(o->GetTransform(), offsets, 1.f, vx::PathType::CatmullRom)
        .SetRelative()
        .SetEase(Ease::Linear);
    float nearest = 1e9f;
    for (int i = 0; i < 64; ++i) {
        Frames(1);
        // The samples need not fall on the waypoint. The path is at least 14 long, about 0.22 a
        // frame, so the nearest one lies within roughly half of that.
        nearest = std::min(nearest, glm::distance(o->GetTransform()->Position(), glm::vec3(1, 0, 5)));
    }
    EXPECT_LT(nearest, 0.2f);
    EXPECT_LT(glm::distance(o->GetTransform()->Position(), glm::vec3(5, 0, 0)), 1e-4f);
}

TEST_F(TweenTest, PausePlayAndRestart) {
    vx::Tween t = TweenValue(10.f, 0.5f).SetEase(Ease::Linear);
    Frames(16);
    EXPECT_FLOAT_EQ(value, 5.f);
    t.Pause();
    Frames(16);
    EXPECT_FLOAT_EQ(value, 5.f);
    EXPECT_TRUE(t.IsPaused());
    t.Play();
    // Paused frames do not count and are not caught up: 16 + 8 = 24 of 32 frames give 7.5.
    Frames(8);
    EXPECT_FLOAT_EQ(value, 7.5f);
    t.Restart();
    EXPECT_FLOAT_EQ(value, 0.f);  // back to the start at once
    Frames(16);
    EXPECT_FLOAT_EQ(value, 5.f);
}

TEST_F(TweenTest, KeptTweenCanBeRestartedAfterItCompletes) {
    // Without auto-kill the finished tween keeps its slot, and its handle can still be asked and
    // restarted.
    vx::Tween t = TweenValue(10.f, 0.25f).SetAutoKill(false);
    Frames(20);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FLOAT_EQ(value, 10.f);
    // Goes back to the start recorded in the first run, 0, although the value now stands at 10.
    t.Restart();
    EXPECT_FLOAT_EQ(value, 0.f);
    Frames(20);
    EXPECT_FLOAT_EQ(value, 10.f);
}

TEST_F(TweenTest, RelativeAndFromValues) {
    value = 2.f;
    // The end is an offset here: 2 + 3 = 5.
    TweenValue(3.f, 0.25f).SetRelative();
    Frames(16);
    EXPECT_FLOAT_EQ(value, 5.f);
    // Reverses the roles: the tween starts at 9 and ends at the value found, 5.
    TweenValue(9.f, 0.25f).SetFrom().SetEase(Ease::Linear);
    Frames(8);
    EXPECT_FLOAT_EQ(value, 7.f);  // half way from 9 back to 5
    Frames(8);
    EXPECT_FLOAT_EQ(value, 5.f);
}

TEST_F(TweenTest, CounterValueAfterADelay) {
    std::vector<int> shown;
    Tweens::Value(30.f, 45.f, 0.5f, [&](float v) { shown.push_back(static_cast<int>(v)); }).SetDelay(2.5f);
    // These 160 frames are the whole delay of 2.5 s. The setter is not called in them, not even
    // with the start value 30.
    Frames(160);
    EXPECT_TRUE(shown.empty());
    Frames(40);
    ASSERT_FALSE(shown.empty());
    EXPECT_GE(shown.front(), 30);
    EXPECT_EQ(shown.back(), 45);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
}

TEST_F(TweenTest, ErrorsInCallbacksAreLoggedAndTheTweenGoesOn) {
    vx::SceneObject* o = Make("Sign");
    vx::LogCapture log;
    int completes = 0;
    Tweens::Move(o->GetTransform(), {1, 0, 0}, 0.25f)
        .OnUpdate([] { throw vx::ContentError("missing child \"Label\""); })
        .OnComplete([&] { ++completes; });
    Frames(20);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(o->GetTransform()->Position(), glm::vec3(1, 0, 0));
    // One error for each of the 16 frames of the tween, naming the object. A throwing callback
    // neither stops the movement nor keeps the completion from being called.
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "Sign"), 16);
    EXPECT_TRUE(log.Contains("missing child"));
}

TEST_F(TweenTest, ThrowingSetterEndsOnlyItsOwnTween) {
    vx::LogCapture log;
    int sets = 0;
    vx::Tween bad = Tweens::Float([] { return 0.f; },
                                  [&](float) {
                                      ++sets;
                                      throw vx::ContentError("no label");
                                  },
                                  1.f, 1.f);
    vx::Tween good = TweenValue(1.f, 0.25f);
    Frames(20);
    // Unlike a throwing callback, a throwing setter ends its tween on the first call, so there is
    // one error in the log while the other tween runs to its end.
    EXPECT_EQ(sets, 1);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_FLOAT_EQ(value, 1.f);
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "no label"), 1);
    (void)good;
}

TEST_F(TweenTest, CallbacksMayKillCompleteAndCreateTweens) {
    vx::Tween second;
    float other = 0.f;
    vx::Tween first;
    // The hook captures the handle by reference; it is assigned before the first frame can call
    // the hook.
    first = TweenValue(1.f, 0.25f).SetLoops(-1).OnStepComplete([&] {
        // Kills the tween whose hook is running. As it loops without end, nothing else would stop
        // it, and the count below would not reach 0.
        first.Kill();
        second = Tweens::Float([&] { return other; }, [&](float v) { other = v; }, 2.f, 0.25f);
        second.Complete(true);
    });
    Frames(40);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FLOAT_EQ(other, 2.f);
    EXPECT_EQ(vx::TweenManager::Get().Count(), 0);
}

TEST_F(TweenTest, SlotsAreReusedAndStaleHandlesStayInert) {
    vx::Tween old = TweenValue(1.f, 0.1f);
    old.Kill();
    // May get the slot the killed tween left, so the old handle must not be taken for the new
    // tween: pausing through it has to leave this one playing.
    vx::Tween fresh = TweenValue(2.f, 0.1f);
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    old.Pause();
    EXPECT_TRUE(fresh.IsPlaying());
    const int capacity = vx::TweenManager::Get().Capacity();
    for (int round = 0; round < 3; ++round) {
        // 0.05 s is just over three frames, so each round has ended before the next begins. Room
        // for 300 at a time is enough; without reuse the 900 tweens would exceed 512.
        for (int i = 0; i < 300; ++i) TweenValue(1.f, 0.05f);
        Frames(8);
    }
    EXPECT_EQ(vx::TweenManager::Get().Count(), 0);
    EXPECT_LE(vx::TweenManager::Get().Capacity(), std::max(capacity, 512));
}

}  // namespace
