/*
 * Checks easing functions and keyed animation curves as plain functions of time, with no engine,
 * scene or frames. The easing tests walk the whole Ease enumeration for end values, clamping,
 * continuity and names, then pin single values and the overshoot. The curve tests build small
 * curves, read them at and between keys, and check the tangents worked out for added keys. No
 * state is shared between the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Easing.h"

namespace {

using vx::Ease;
using vx::Easing;

TEST(EasingTest, EveryCurveStartsAtZeroEndsAtOneAndHasNoJumps) {
    // Relies on the values running without gaps from 0 to Count, so an ease added before Count is
    // covered here and needs a name that FromName can read back.
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(Easing::Name(e)));
        EXPECT_EQ(Easing::Evaluate(e, 0.f), 0.f);
        EXPECT_EQ(Easing::Evaluate(e, 1.f), 1.f);
        EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.f);
        EXPECT_EQ(Easing::Evaluate(e, 1.5f), 1.f);
        float prev = 0.f;
        for (int k = 1; k <= 1000; ++k) {
            const float v = Easing::Evaluate(e, static_cast<float>(k) / 1000.f);
            // A step of 0.001 may change the value by less than 0.08, so slopes up to 80 pass and
            // a larger break between two branches of a formula fails.
            ASSERT_LT(std::abs(v - prev), 0.08f) << "at " << k;
            prev = v;
        }
        Ease back;
        ASSERT_TRUE(Easing::FromName(Easing::Name(e), back));
        EXPECT_EQ(back, e);
    }
}

TEST(EasingTest, KnownValues) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Worked by hand: InOutQuad at 0.75 is 1 - 2 * 0.25² = 0.875, InExpo at 0.5 is 2^-5 = 0.03125,
    // and OutBounce first touches 1 at 1 / 2.75.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InSine, 0.5f, 1.f - std::cos(0.25f * 3.14159265f)},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutBounce, 1.f / 2.75f, 1.f},
        {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Easing::Name(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
    EXPECT_EQ(Easing::Default, Ease::OutQuad);
}

TEST(EasingTest, BackAndElasticLeaveTheRangeBetweenTheEnds) {
    float lowBack = 1.f, highBack = 0.f, highElastic = 0.f;
    for (int k = 1; k < 100; ++k) {
        const float t = static_cast<float>(k) / 100.f;
        lowBack = std::min(lowBack, Easing::Evaluate(Ease::InBack, t));
        highBack = std::max(highBack, Easing::Evaluate(Ease::OutBack, t));
        highElastic = std::max(highElastic, Easing::Evaluate(Ease::OutElastic, t));
    }
    EXPECT_LT(lowBack, -0.05f);
    EXPECT_GT(highBack, 1.05f);
    EXPECT_GT(highElastic, 1.1f);
    // No overshoot asked for: Back becomes a plain cubic.
    vx::EaseParams none;
    // InBack is t² * ((s + 1) * t - s); with s = 0 only t³ is left, 0.125 at 0.5.
    none.overshoot = 0.f;
    EXPECT_NEAR(Easing::Evaluate(Ease::InBack, 0.5f, none), 0.125f, 1e-6f);
}

TEST(EasingTest, NamesAreReadWithoutCaseAndUnknownNamesAreRefused) {
    Ease e = Ease::Linear;
    EXPECT_TRUE(Easing::FromName("outback", e));
    EXPECT_EQ(e, Ease::OutBack);
    EXPECT_FALSE(Easing::FromName("OutWobble", e));
    // A refused name leaves the output as it was.
    EXPECT_EQ(e, Ease::OutBack);
}

TEST(AnimationCurveTest, HermiteSegmentsThroughKeys) {
    const vx::AnimationCurve line = vx::AnimationCurve::Linear(0.f, 2.f, 2.f, 6.f);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 3.f);
    EXPECT_FLOAT_EQ(line.Evaluate(-1.f), 2.f);  // held flat outside the keys
    EXPECT_FLOAT_EQ(line.Evaluate(3.f), 6.f);
    // Normalized time 0.25 of a curve two seconds long is time 0.5.
    EXPECT_FLOAT_EQ(line.EvaluateNormalized(0.25f), 3.f);

    const vx::AnimationCurve smooth = vx::AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
    EXPECT_NEAR(smooth.Evaluate(0.1f), 3 * 0.01f - 2 * 0.001f, 1e-6f);

    const float inf = std::numeric_limits<float>::infinity();
    // The infinite tangents make a step: 1 is held until the time of the next key.
    const vx::AnimationCurve step({{0.f, 1.f, 0.f, inf}, {1.f, 5.f, inf, 0.f}});
    EXPECT_EQ(step.Evaluate(0.99f), 1.f);
    EXPECT_EQ(step.Evaluate(1.f), 5.f);
    EXPECT_EQ(vx::AnimationCurve().Evaluate(0.5f), 0.f);
}

TEST(AnimationCurveTest, AddedKeysStaySortedAndSmooth) {
    vx::AnimationCurve c;
    c.AddKey(1.f, 0.f);
    c.AddKey(0.f, 0.f);
    c.AddKey(0.5f, 1.f);
    ASSERT_EQ(c.Length(), 3);
    EXPECT_EQ(c.Keys()[1].time, 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.f);
    EXPECT_EQ(c.Keys()[1].outTangent, 0.f);  // a peak between equal neighbours is flat
    // With flat tangents at both keys the middle would be exactly 0.5, so the first key must leave
    // with a rising tangent.
    EXPECT_GT(c.Evaluate(0.25f), 0.5f);
    EXPECT_LT(c.Evaluate(0.25f), 1.f);
    c.AddKey(0.5f, 2.f);  // same time: replaces
    EXPECT_EQ(c.Length(), 3);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 2.f);
}

}  // namespace
