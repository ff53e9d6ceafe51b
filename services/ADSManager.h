#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/WallClock.h"

/// Banner position.
enum class AdsPosition { Bottom = 0, Top = 1 };
/// Where an interstitial is asked for.
enum class CBLoaction { int_finish = 1, int_restart = 2, BackGround = 3, Restart = 4 };
/// What a rewarded video is for.
enum class VideoPos {
    reward_relive = 0,
    reward_fever = 1,
    reward_freecoin = 2,
    reward_freecolor = 3,
    reward_skip = 4
};

/// Ad pacing on the boot object: decides whether an interstitial may show now (at most one per 40 s of
/// wall-clock time, from level 3 on, never for players without ads, never offline), receives the ads
/// service's callbacks, freezes game time while a rewarded video runs, and hides the banner for players
/// without ads. Its state is class-wide and lives for the run (not saved). Main thread only.
class ADSManager : public vx::Component {
public:
    using Action = std::function<void()>;

    /// Banner placement id.
    static constexpr const char* BannerId = "banner";
    /// Minimum wall-clock seconds between two interstitials; exactly this much is not enough.
    static constexpr int cbCoolTime = 40;

    /// The single instance, set when the component is created; none once it is destroyed.
    static inline vx::Ref<ADSManager> Inst;
    /// Location of the last interstitial request.
    static inline CBLoaction slastShowChartBoostLocation = CBLoaction::int_finish;
    /// Runs when the current interstitial closes, then is cleared.
    static inline Action CharBoostStopCall;
    /// Runs when a rewarded video grants its reward (stays stored).
    static inline Action VideoPlayEnd;
    /// Runs when a rewarded video starts, then is cleared.
    static inline Action RewardStartAction;

    /// True when an interstitial may show at `location` now; the caller then shows it through the ads
    /// service, and `StopAction` runs when it closes.
    static bool ShowChartBoost(CBLoaction location, Action StopAction);
    /// The ads service reports an interstitial on screen: nothing to do.
    static void OnInterstitialStart(const std::string& placeId, const std::string& msg);
    /// The interstitial closed: restarts the gap, then runs and clears the stored stop action.
    static void OnInterstitialStop(const std::string& placeId, const std::string& msg);
    /// A failed interstitial: one log line; the stop action and the last ad time stay.
    void OnInterstitialFail();
    /// The last ad time becomes now (wall clock).
    static void ResetTime();
    /// A rewarded video is asked for: plays the one the ads service has ready for `videoPos` (its reward
    /// runs `playEndCall`); with none ready, shows the "@NotReady" toast in the middle and asks the
    /// service to load one.
    static void PlayVideo(VideoPos videoPos, Action playEndCall);
    /// A rewarded video started: game time stops (time scale 0), then the start action runs once.
    static void RewardStart(const std::string& placeId, const std::string& msg);
    /// The reward is granted: time scale 1, the stored VideoPlayEnd runs, and the gap restarts.
    static void RewardDidGiven(const std::string& placeId, const std::string& msg);
    /// The player left the video early: time scale 1, VideoPlayEnd cleared.
    static void RewardDidAbandon(const std::string& placeId, const std::string& msg);
    /// The video closed: time scale 1, VideoPlayEnd cleared.
    static void RewardDidClose(const std::string& placeId, const std::string& msg);
    /// For players without ads ("IsNoads"), deactivates the window manager's banner area.
    static void BannerShow(AdsPosition mAdPos);
    /// Nothing to do.
    static void HideAds(AdsPosition mAdPos);

    /// Wall-clock time of the last allowed or finished ad; the first use sets it to now.
    static vx::WallClock::TimePoint LastShowAdsTime();
    /// The ads service's placement id for an interstitial location or a rewarded-video purpose.
    static std::string PlaceId(CBLoaction location);
    static std::string PlaceId(VideoPos videoPos);

    /// Sets Inst and becomes the ads service's listener.
    void OnCreate() override;
    void OnDestroyed() override;
};
