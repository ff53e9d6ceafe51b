/*
 * Paces interstitials and routes the ads service's callbacks to actions held in class-wide state.
 * ShowChartBoost only grants or refuses; a grant, a closed interstitial and a rewarded action each
 * move the start of the same gap. For a rewarded video, PlayVideo stores the action, RewardStart
 * stops game time, and the given, abandon and close callbacks each set it running again, whichever
 * arrives first. OnCreate connects the callbacks and OnDestroyed disconnects them.
 */
#include "services/ADSManager.h"

#include <iterator>
#include <utility>

#include "data/StaticUtils.h"
#include "data/UserData.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/EnumName.h"
#include "platform/core/Log.h"
#include "platform/core/RunState.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/sdk/AdsSdk.h"
#include "platform/sdk/Network.h"
#include "ui/QuickHint.h"
#include "ui/UIManager.h"

namespace {

std::optional<vx::WallClock::TimePoint> s_last_show_ads_time;  // start of the gap between interstitials
// The state is static and outlives the component, so a new run in the same process has to clear it
// here. The constant exists only to register this hook during static initialisation.
[[maybe_unused]] const bool s_afresh = vx::RunState::OnStartAfresh([] {
    s_last_show_ads_time.reset();
    ADSManager::slastShowChartBoostLocation = CBLoaction::int_finish;
    ADSManager::CharBoostStopCall = nullptr;
    ADSManager::VideoPlayEnd = nullptr;
    ADSManager::RewardStartAction = nullptr;
});

// Interstitials come from level 3 on.
constexpr int s_firstAdLevel = 3;

constexpr const char* kLocationNames[] = {"int_finish", "int_restart", "BackGround", "Restart"};
static_assert(std::size(kLocationNames) == static_cast<size_t>(CBLoaction::Restart));  // numbered from 1

constexpr const char* kVideoNames[] = {"reward_relive", "reward_fever", "reward_freecoin", "reward_freecolor",
                                       "reward_skip"};
// The last value plus one must equal the number of names: 4 + 1 = 5.
static_assert(std::size(kVideoNames) == static_cast<size_t>(VideoPos::reward_skip) + 1);

}  // namespace

vx::WallClock::TimePoint ADSManager::LastShowAdsTime() {
    if (!s_last_show_ads_time) s_last_show_ads_time = vx::WallClock::Now();
    return *s_last_show_ads_time;
}

void ADSManager::ResetTime() {
    s_last_show_ads_time = vx::WallClock::Now();
}

bool ADSManager::ShowChartBoost(CBLoaction location, Action StopAction) {
    slastShowChartBoostLocation = location;
    // Leaving here keeps the stop action stored by an earlier request; the later refusals come
    // after it has been replaced.
    if (UserData::IsNoAds() || UserData::latelyLevel() < s_firstAdLevel) return false;
    CharBoostStopCall = std::move(StopAction);
    if (!vx::Network::IsReachable()) return false;
    const auto now = vx::WallClock::Now();
    // On the first request of a run LastShowAdsTime starts the clock itself, so the difference is
    // about zero and the request is refused.
    if (now - LastShowAdsTime() > std::chrono::seconds(cbCoolTime)) {
        // The gap counts from the grant and again from the close: granted at 100 s and closed at
        // 130 s, the next grant comes after 170 s.
        s_last_show_ads_time = now;
        return true;
    }
    return false;
}

void ADSManager::OnInterstitialStart(const std::string& /*placeId*/, const std::string& /*msg*/) {}

void ADSManager::OnInterstitialStop(const std::string& /*placeId*/, const std::string& /*msg*/) {
    ResetTime();
    if (!CharBoostStopCall) return;
    // Cleared before it runs, so a stop action that asks for the next ad keeps its own.
    Action call = std::move(CharBoostStopCall);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly for the
    // null test above to work next time.
    CharBoostStopCall = nullptr;
    call();
}

void ADSManager::OnInterstitialFail() {
    vx::Log::Info("OnInterstitialFail:::cha ping  shi bai");
}

void ADSManager::PlayVideo(VideoPos videoPos, Action playEndCall) {
    const std::string place = PlaceId(videoPos);
    // A request while the service is busy takes the not-ready path below and leaves the stored
    // VideoPlayEnd untouched.
    if (vx::AdsSdk::IsRewardedVideoReady(place) && !vx::AdsSdk::Busy()) {
        // Stored before the show call, so the action is in place when the reward callback comes.
        VideoPlayEnd = std::move(playEndCall);
        vx::AdsSdk::ShowRewardedVideo(place);
        return;
    }
    QuickHint::Inst()->AddContent(StaticUtils::Language("@NotReady"), QuickHint::PosOffset::Middel);
    vx::AdsSdk::LoadRewardedVideo(place);
}

void ADSManager::RewardStart(const std::string& /*placeId*/, const std::string& /*msg*/) {
    vx::Time::SetTimeScale(0.f);
    if (!RewardStartAction) return;
    // Taken out before it runs, so an action stored by the call itself is kept for the next video.
    Action start = std::move(RewardStartAction);
    RewardStartAction = nullptr;
    start();
}

void ADSManager::RewardDidGiven(const std::string& /*placeId*/, const std::string& /*msg*/) {
    vx::Time::SetTimeScale(1.f);
    // With no stored action the gap is not restarted either.
    if (!VideoPlayEnd) return;
    // A copy runs: the reward may ask for another video and replace the stored action.
    const Action reward = VideoPlayEnd;
    reward();
    ResetTime();
}

void ADSManager::RewardDidAbandon(const std::string& /*placeId*/, const std::string& /*msg*/) {
    vx::Time::SetTimeScale(1.f);
    VideoPlayEnd = nullptr;
}

void ADSManager::RewardDidClose(const std::string& /*placeId*/, const std::string& /*msg*/) {
    vx::Time::SetTimeScale(1.f);
    VideoPlayEnd = nullptr;
}

void ADSManager::BannerShow(AdsPosition /*mAdPos*/) {
    if (!UserData::IsNoAds()) return;
    UIManager* ui = UIManager::Inst.Get();
    if (ui && ui->_bannerObj) ui->_bannerObj->SetActive(false);
}

void ADSManager::HideAds(AdsPosition /*mAdPos*/) {}

std::string ADSManager::PlaceId(CBLoaction location) {
    // The enum starts at 1, hence the offset: int_restart (2) is entry 1 of the table.
    return vx::EnumName(location, kLocationNames, "int_finish", 1);
}

std::string ADSManager::PlaceId(VideoPos videoPos) {
    return vx::EnumName(videoPos, kVideoNames, "reward_relive");
}

void ADSManager::OnCreate() {
    Inst = this;
    vx::AdsListener l;
    l.interstitialStart = &ADSManager::OnInterstitialStart;
    l.interstitialStop = &ADSManager::OnInterstitialStop;
    // The only non-static callback, so it looks up the instance at call time and does nothing when
    // there is none.
    l.interstitialFail = [](const std::string&, const std::string&) {
        if (ADSManager* m = Inst.Get()) m->OnInterstitialFail();
    };
    l.rewardStart = &ADSManager::RewardStart;
    l.rewardGiven = &ADSManager::RewardDidGiven;
    l.rewardAbandon = &ADSManager::RewardDidAbandon;
    l.rewardClose = &ADSManager::RewardDidClose;
    vx::AdsSdk::SetListener(std::move(l));
}

void ADSManager::OnDestroyed() {
    // If a later instance has taken over Inst, destroying this one must not remove that instance's
    // listener.
    if (Inst.Get() != this) return;
    Inst = nullptr;
    vx::AdsSdk::ClearListener();
}

VX_REGISTER_COMPONENT(ADSManager, "ADSManager");
