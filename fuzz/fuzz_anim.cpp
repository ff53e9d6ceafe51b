// Animation JSON: the same text read as a clip and as a controller (whose clips come from the shipped
// assets); a clip that reads is then sampled and played over a few spans the way an animator plays it.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/AssetJson.h"
#include "platform/core/ContentError.h"

namespace {

void Play(const vx::AnimationClip& clip) {
    // Spans a frame of a fresh clip, of a clip playing for minutes, backwards, and a long stall.
    const double spans[][2] = {{0.0, 1.0 / 60}, {600.0, 600.1}, {2.0, 1.0}, {0.0, 1e6}};
    int fired = 0;
    for (const auto& s : spans) {
        clip.ForEachEventCrossed(s[0], s[1], [&fired](const vx::AnimationClip::Event&) {
            ++fired;
            return true;
        });
        const float t = static_cast<float>(clip.SampleTime(s[1]));
        for (const vx::AnimationClip::Curve& c : clip.Curves()) (void)vx::AnimationClip::Sample(c, t);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxfuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json j;
    try {
        j = vx::AssetJson::Parse(vxfuzz::Text(data, size), "Animations/Fuzz.json");
    } catch (const vx::ContentError&) {
        return 0;
    }
    try {
        Play(*vx::AnimationClip::FromJson(vx::AssetJson::View(j), "Animations/Fuzz"));
    } catch (const vx::ContentError&) {
    }
    try {
        (void)vx::AnimatorController::FromJson(vx::AssetJson::View(j), "Animations/Fuzz");
    } catch (const vx::ContentError&) {
    }
    return 0;
}
