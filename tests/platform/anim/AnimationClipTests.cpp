/*
 * Checks how animation clips are parsed from JSON, sampled at a time and asked which events lie
 * between two times. Clip builds one straight from text, so most tests need neither asset files
 * nor a scene; the load test at the end goes through files and the clip cache. Sampling works on a
 * single curve and returns four components, which Rotated treats as a quaternion for rotation
 * curves. The expected numbers follow by hand from the keys in each test.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/AnimationClip.h"
#include "platform/assets/AssetJson.h"
#include "platform/core/ContentError.h"
#include "platform/core/Transform.h"
#include "tests/platform/anim/AnimFixture.h"

namespace {

using nlohmann::json;
using vx::AnimationClip;

// Text that is not JSON throws nlohmann's own parse error before FromJson runs. Valid JSON with
// wrong content reaches FromJson, which has to answer with vx::ContentError.
std::shared_ptr<AnimationClip> Clip(const char* text) {
    return AnimationClip::FromJson(vx::AssetJson::View(json::parse(text)), "test");
}

// A sampled rotation holds x, y, z, w, while the glm::quat constructor takes w first, so the
// components are reordered here.
glm::vec3 Rotated(const glm::vec4& q, glm::vec3 v) {
    return glm::quat(q.w, q.x, q.y, q.z) * v;
}

struct SampleCase {
    const char* interp;
    float t;
    float x;
};

TEST(AnimationClipSample, PositionByInterpolation) {
    // Linear at 1.5 is a quarter of the way from 2 at second 1 to -2 at second 3, so 1. Past the
    // last key its value holds, and step keeps the earlier key until the next one's time is
    // reached.
    const SampleCase cases[] = {
        {"linear", 0.0f, 0.0f},
        {"linear", 0.25f, 0.5f},
        {"linear", 1.5f, 1.0f},
        {"linear", 3.0f, -2.0f},
        {"linear", 9.0f, -2.0f},
        {"step", 0.99f, 0.0f},
        {"step", 1.0f, 2.0f},  // Flat at the first key, slope (-2 - 0) / 3 at the second: Hermite by hand.
        {"smooth", 0.5f, 1.0f + 0.125f * 2.f / 3.f},
        {"smooth", 0.25f, 0.3125f + 0.046875f * 2.f / 3.f},
    };
    for (const SampleCase& c : cases) {
        // The joined string is a temporary that lives until the end of this statement, long enough
        // because Clip parses it before returning.
        auto clip = Clip((std::string(R"({"curves": [{"path": "A", "property": "position", "interp": ")") +
                          c.interp + R"(", "keys": [[0, 0, 0, 0], [1, 2, 0, 0], [3, -2, 0, 0]]}]})")
                             .c_str());
        EXPECT_NEAR(AnimationClip::Sample(clip->Curves()[0], c.t).x, c.x, 1e-5f) << c.interp << " at " << c.t;
    }
}

TEST(AnimationClipSample, SmoothPassesThroughInnerKeysWithASlope) {
    auto clip = Clip(R"({"curves": [{"path": "A", "property": "scale", "interp": "smooth",
                        "keys": [[0, 0, 0, 0], [1, 1, 1, 1], [2, 2, 2, 2]]}]})");
    // This is a reference into the clip, so the shared pointer above has to stay alive while it is
    // used.
    const auto& c = clip->Curves()[0];
    EXPECT_NEAR(AnimationClip::Sample(c, 1.f).y, 1.f, 1e-6f);
    // Tangent at the middle key is 1/s, so values just around it move on both sides.
    EXPECT_LT(AnimationClip::Sample(c, 0.9f).y, 1.f);
    EXPECT_GT(AnimationClip::Sample(c, 1.1f).y, 1.f);
}

TEST(AnimationClipSample, EulerKeysTurnPastHalfCircle) {
    // Euler keys are blended as angles and turned into a rotation afterwards, so the curve passes
    // 90, 180 and 270 degrees. Converted first, 0 and 360 would be the same rotation and nothing
    // would turn.
    auto clip = Clip(
        R"({"curves": [{"path": "A", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 360, 0]]}]})");
    const auto& c = clip->Curves()[0];
    const glm::vec3 fwd(0, 0, 1);
    // Each row is a time and the direction expected for the forward vector; a quarter turn about y
    // takes +z to +x.
    const float cases[][4] = {{0.25f, 1, 0, 0}, {0.5f, 0, 0, -1}, {0.75f, -1, 0, 0}, {1.0f, 0, 0, 1}};
    for (const auto& k : cases) {
        const glm::vec3 r = Rotated(AnimationClip::Sample(c, k[0]), fwd);
        EXPECT_NEAR(r.x, k[1], 1e-4f) << k[0];
        EXPECT_NEAR(r.z, k[3], 1e-4f) << k[0];
    }
}

TEST(AnimationClipSample, QuaternionKeysTakeTheShortArc) {
    // The second key is the same 90 degree turn written on the far hemisphere.
    auto clip = Clip(R"({"curves": [{"path": "A", "property": "quaternion",
                        "keys": [[0, 0, 0, 0, 1], [1, 0, -0.70710678, 0, -0.70710678]]}]})");
    // A quaternion and its negative are the same rotation, so the sign has to be flipped before
    // blending. Half of the 90 degree turn is 45 degrees, which gives equal x and z.
    const glm::vec3 r = Rotated(AnimationClip::Sample(clip->Curves()[0], 0.5f), {0, 0, 1});
    EXPECT_NEAR(r.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(r.z, std::sqrt(0.5f), 1e-4f);
}

TEST(AnimationClipParse, LengthLoopAndEventsSorted) {
    auto clip = Clip(
        R"({"loop": true, "curves": [{"path": "A", "property": "position", "keys": [[0,0,0,0],[1.5,1,0,0]]}],
                        "events": [{"time": 1.2, "function": "B"}, {"time": 0.3, "function": "A", "float": 2.5,
                                    "int": 7, "string": "s"}]})");
    // No length is given, so the time of the last key becomes the length.
    EXPECT_FLOAT_EQ(clip->Length(), 1.5f);
    EXPECT_TRUE(clip->Loop());
    ASSERT_EQ(clip->Events().size(), 2u);
    EXPECT_EQ(clip->Events()[0].function, "A");
    EXPECT_FLOAT_EQ(clip->Events()[0].arg.floatParameter, 2.5f);
    EXPECT_EQ(clip->Events()[0].arg.intParameter, 7);
    EXPECT_EQ(clip->Events()[0].arg.stringParameter, "s");
    // Two whole rounds of 1.5 s take 3.0 of the 3.3 s and leave 0.3.
    EXPECT_NEAR(clip->SampleTime(3.3), 0.3, 1e-9);
    EXPECT_FLOAT_EQ(Clip(R"({"length": 4, "curves": []})")->Length(), 4.f);
}

TEST(AnimationClipParse, MalformedEntriesNameTheirPlace) {
    // Each text is paired with a piece of the message it must cause, mostly the path of the bad
    // entry. The last row shows that an unknown field is refused, not ignored.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"curves": [{"path": "A", "property": "colour", "keys": [[0,0,0,0]]}]})", "curves[0].property"},
        {R"({"curves": [{"path": "A", "property": "position", "keys": [[0,0,0]]}]})", "curves[0].keys[0]"},
        {R"({"curves": [{"path": "A", "property": "position", "keys": [[1,0,0,0],[1,0,0,0]]}]})", "increase"},
        {R"({"curves": [{"path": "A", "property": "position", "keys": []}]})", "curves[0].keys"},
        {R"({"curves": [{"path": "A", "property": "position", "keys": [[0,0,0,0]]},
                        {"path": "A", "property": "position", "keys": [[0,0,0,0]]}]})",
         "second curve"},
        {R"({"events": [{"time": 1}]})", "events[0].function"},
        {R"({"events": [{"time": 1, "function": "F", "int": 1.5}]})", "events[0].int"},
        {R"({"lenght": 1})", "lenght"},
    };
    for (const auto& [text, part] : cases) {
        try {
            Clip(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const vx::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    }
}

// Returning true asks for the next event. Times are kept in the order reported, so the comparison
// checks order too.
std::vector<float> Crossed(const AnimationClip& c, double from, double to) {
    std::vector<float> out;
    c.ForEachEventCrossed(from, to, [&](const AnimationClip::Event& e) {
        out.push_back(e.time);
        return true;
    });
    return out;
}

TEST(AnimationClipEvents, CrossingsOnceEachIncludingLoopWrap) {
    auto loop = Clip(R"({"loop": true, "length": 1, "events": [{"time": 0, "function": "S"},
                        {"time": 0.5, "function": "M"}, {"time": 1, "function": "E"}]})");
    auto once = Clip(R"({"loop": false, "length": 1, "events": [{"time": 0, "function": "S"},
                        {"time": 0.5, "function": "M"}, {"time": 1, "function": "E"}]})");
    struct Case {
        const AnimationClip* clip;
        double from, to;
        std::vector<float> expect;
    };
    // A forward step includes its start and leaves out its end, so adjoining frames neither miss
    // nor repeat an event. Loop times run on past the length: from 1.1 to 2.6 the half event comes
    // at 1.5, end and start at 2.0, and the half again at 2.5.
    const Case cases[] = {
        {loop.get(), 0.0, 0.0, {}},
        {loop.get(), 0.0, 0.5, {0.f}},  // start fires, 0.5 is the next frame's
        {loop.get(), 0.5, 0.6, {0.5f}},
        {loop.get(), 0.9, 1.1, {1.f, 0.f}},  // wrap: the end and the next cycle's start
        {loop.get(), 1.1, 2.6, {0.5f, 1.f, 0.f, 0.5f}},
        {loop.get(), 0.6, 0.4, {0.5f}},  // backwards
        {once.get(), 0.9, 1.5, {1.f}},
        {once.get(), 1.5, 3.0, {}},  // held at the end: nothing again
    };
    for (const Case& c : cases)
        EXPECT_EQ(Crossed(*c.clip, c.from, c.to), c.expect) << c.from << " -> " << c.to;
}

// The base fixture clears the clip cache around each test, so a clip cached earlier cannot stand
// in for the file written here.
class AnimationClipLoad : public animtest::AnimTest {};

TEST_F(AnimationClipLoad, LoadsByPathOnceAndReportsMissing) {
    Write("Anim/wave", R"({"length": 2, "curves": []})");
    auto a = AnimationClip::Load("Anim/wave");
    // Shared pointers compare by address, so this asks for the very same clip, not an equal copy.
    EXPECT_EQ(a, AnimationClip::Load("Anim/wave"));
    EXPECT_EQ(a->Name(), "wave");
    EXPECT_FLOAT_EQ(a->Length(), 2.f);
    EXPECT_THROW(AnimationClip::Load("Anim/none"), vx::ContentError);
    EXPECT_THROW(AnimationClip::Load("../outside"), vx::ContentError);
}

}  // namespace
