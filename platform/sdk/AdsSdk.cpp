/*
 * Imitates an ads service with delayed callbacks in place of real ads. A request settles its
 * latency and outcome at once, then posts its answers to SdkDispatch, and a listener callback is
 * traced just before it runs. One busy flag covers interstitials and rewarded videos, so they
 * never overlap, while the banner has a flag of its own. A rewarded video has to pass from
 * s_loading to s_ready before it can be shown, and Reset voids whatever is still queued.
 */
#include "platform/sdk/AdsSdk.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/core/Random.h"
#include "platform/sdk/SdkDispatch.h"
#include "platform/sdk/SdkReport.h"

namespace vx {

namespace {

AdsListener s_listener;
AdsSimulation s_simulation;
std::set<std::string, std::less<>> s_ready;    // rewarded videos loaded and waiting
std::set<std::string, std::less<>> s_loading;  // rewarded videos on their way
bool s_busy = false;
bool s_banner = false;
unsigned s_generation = 0;  // answers posted before a Reset are dropped

constexpr const char* s_sdk = "ads";

bool Chance(float p) {
    if (p <= 0.f) return false;
    if (p >= 1.f) return true;
    return Random::Value() < p;
}

// A negative minimum counts as 0, and a maximum below the minimum is raised to it: 2 and 1 give
// exactly 2, with no random draw.
double Latency() {
    const float lo = std::max(0.f, s_simulation.minLatency);
    const float hi = std::max(lo, s_simulation.maxLatency);
    return hi > lo ? Random::Range(lo, hi) : lo;
}

using Slot = AdsListener::Callback AdsListener::*;

// Reports one callback after `delay` real seconds, unless the stand-in was reset meanwhile.
void Answer(double delay, Slot slot, const char* name, std::string placeId, std::string msg,
            std::function<void()> before = {}) {
    const unsigned generation = s_generation;
    SdkDispatch::Post(delay,
                      [=, placeId = std::move(placeId), msg = std::move(msg), before = std::move(before)] {
                          if (generation != s_generation) return;
                          // Runs ahead of the callback, and even with no listener set, so s_busy
                          // is already false when a stop or close callback asks for another ad.
                          if (before) before();
                          SdkReport::Call(s_sdk, name, {{"placeId", placeId}, {"msg", msg}});
                          // Copied: the callback may replace the listener.
                          const AdsListener::Callback callback = s_listener.*slot;
                          if (callback) callback(placeId, msg);
                      });
}

}  // namespace

void AdsSdk::SetListener(AdsListener listener) {
    s_listener = std::move(listener);
}

void AdsSdk::ClearListener() {
    s_listener = {};
}

void AdsSdk::SetSimulation(const AdsSimulation& simulation) {
    s_simulation = simulation;
}

const AdsSimulation& AdsSdk::Simulation() {
    return s_simulation;
}

void AdsSdk::ShowInterstitial(const std::string& placeId) {
    SdkReport::Call(s_sdk, "showInterstitial", {{"placeId", placeId}});
    if (s_busy) {
        Answer(0, &AdsListener::interstitialFail, "interstitialFail", placeId, "another ad is up");
        return;
    }
    const double latency = Latency();
    if (!Chance(s_simulation.interstitialFill)) {
        Answer(latency, &AdsListener::interstitialFail, "interstitialFail", placeId, "no fill");
        return;
    }
    // Taken at the request, not at the start, so a second request during the latency fails too.
    // With a latency of 1 and a length of 5, the start comes at 1 s and the stop, which frees the
    // flag, at 6 s.
    s_busy = true;
    Answer(latency, &AdsListener::interstitialStart, "interstitialStart", placeId, "shown");
    Answer(latency + std::max(0.f, s_simulation.interstitialLength), &AdsListener::interstitialStop,
           "interstitialStop", placeId, "closed", [] { s_busy = false; });
}

void AdsSdk::LoadRewardedVideo(const std::string& placeId) {
    SdkReport::Call(s_sdk, "loadRewardedVideo", {{"placeId", placeId}});
    // A placement holds at most one video, and a repeated load makes no random draw.
    if (s_ready.contains(placeId) || s_loading.contains(placeId)) return;
    const double latency = Latency();
    const bool filled = Chance(s_simulation.rewardedFill);
    s_loading.insert(placeId);
    const unsigned generation = s_generation;
    SdkDispatch::Post(latency, [generation, placeId, filled] {
        if (generation != s_generation) return;
        // Removed whether or not it filled, so a placement without fill can be loaded again. The
        // listener is not told of the result; callers ask IsRewardedVideoReady.
        s_loading.erase(placeId);
        SdkReport::Call(s_sdk, filled ? "rewardedVideoLoaded" : "rewardedVideoNoFill",
                        {{"placeId", placeId}});
        if (filled) s_ready.insert(placeId);
    });
}

bool AdsSdk::IsRewardedVideoReady(std::string_view placeId) {
    return s_ready.find(placeId) != s_ready.end();
}

bool AdsSdk::ShowRewardedVideo(const std::string& placeId) {
    SdkReport::Call(s_sdk, "showRewardedVideo", {{"placeId", placeId}});
    const auto it = s_ready.find(placeId);
    // While another ad is up, a loaded video stays in s_ready for a later call.
    if (it == s_ready.end() || s_busy) {
        SdkReport::Warn(s_sdk, "no rewarded video ready at " + placeId);
        return false;
    }
    s_ready.erase(it);
    s_busy = true;
    const double length = std::max(0.f, s_simulation.rewardedLength);
    const bool abandoned = Chance(s_simulation.rewardedAbandon);
    Answer(0, &AdsListener::rewardStart, "rewardStart", placeId, "started");
    if (abandoned)
        Answer(length, &AdsListener::rewardAbandon, "rewardAbandon", placeId, "left early");
    else
        Answer(length, &AdsListener::rewardGiven, "rewardGiven", placeId, "watched");
    // Posted after the reward or abandon answer with the same delay, so their order rests on
    // SdkDispatch keeping the posting order for equal delays.
    Answer(length, &AdsListener::rewardClose, "rewardClose", placeId, "closed", [] { s_busy = false; });
    return true;
}

void AdsSdk::ShowBanner(const std::string& placeId, int position) {
    SdkReport::Call(s_sdk, "showBanner", {{"placeId", placeId}, {"position", position}});
    s_banner = true;
}

void AdsSdk::HideBanner(const std::string& placeId) {
    SdkReport::Call(s_sdk, "hideBanner", {{"placeId", placeId}});
    s_banner = false;
}

bool AdsSdk::BannerShown() {
    return s_banner;
}

bool AdsSdk::Busy() {
    return s_busy;
}

void AdsSdk::Reset() {
    // Without this, a stop or close answer queued before the reset could clear s_busy under a
    // newer ad.
    ++s_generation;
    s_listener = {};
    s_simulation = {};
    s_ready.clear();
    s_loading.clear();
    s_busy = false;
    s_banner = false;
}

}  // namespace vx
