#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace vx {

/// What the ads service reports back, each with the placement id and a message; delivered on the main
/// thread through SdkDispatch. An empty callback is skipped.
struct AdsListener {
    using Callback = std::function<void(const std::string& placeId, const std::string& msg)>;
    Callback interstitialStart;  ///< an interstitial is on screen
    Callback interstitialStop;   ///< the interstitial closed
    Callback interstitialFail;   ///< the request found no ad (or another ad was up)
    Callback rewardStart;        ///< a rewarded video started
    Callback rewardGiven;        ///< the rewarded video ran to its end: grant the reward
    Callback rewardAbandon;      ///< the player left the rewarded video before its end
    Callback rewardClose;        ///< the rewarded video closed (after a reward or an abandon)
};

/// How the desktop stand-in behaves. Chances of 0 and 1 draw nothing from the seeded generator; other
/// chances and latency ranges take their draws from it (vx::Random), so a seed replays the ads too.
struct AdsSimulation {
    float interstitialFill = 0.9f;   ///< chance that an interstitial request finds an ad
    float rewardedFill = 0.f;        ///< chance that a rewarded-video load finds one (0: never ready)
    float minLatency = 0.3f;         ///< real seconds from a request to its answer, at least
    float maxLatency = 1.5f;         ///< and at most
    float interstitialLength = 5.f;  ///< real seconds an interstitial stays up before it closes
    float rewardedLength = 15.f;     ///< real seconds a rewarded video runs
    float rewardedAbandon = 0.f;     ///< chance that the player leaves a rewarded video before its end
};

/// Interstitials, rewarded videos and the banner. The desktop stand-in shows nothing: it answers each
/// request after a simulated latency in real time (Time::RealTime) with the callbacks a phone's ads
/// service gives, and logs and traces every call (`analytics`, sdk "ads"). Main thread only.
class AdsSdk {
public:
    /// Who hears the callbacks (the ad pacing component sets itself); replaces any earlier listener.
    static void SetListener(AdsListener listener);
    /// Nobody hears the callbacks any more (they are still traced).
    static void ClearListener();
    /// Fill chances, latency and lengths from now on.
    static void SetSimulation(const AdsSimulation& simulation);
    static const AdsSimulation& Simulation();

    /// Asks for an interstitial at `placeId`: after the latency `interstitialStart`, then after its length
    /// `interstitialStop`; with no fill, or while another ad is up, `interstitialFail`.
    static void ShowInterstitial(const std::string& placeId);
    /// Starts loading a rewarded video for `placeId`; after the latency it is ready when filled.
    static void LoadRewardedVideo(const std::string& placeId);
    /// True when a loaded rewarded video waits at `placeId`.
    static bool IsRewardedVideoReady(std::string_view placeId);
    /// Plays the rewarded video waiting at `placeId`: `rewardStart` at once (next frame), then after its
    /// length `rewardGiven` or `rewardAbandon`, then `rewardClose`. False, with a warning, when none is
    /// ready.
    static bool ShowRewardedVideo(const std::string& placeId);
    /// Shows the banner `placeId` at `position` (0 bottom, 1 top).
    static void ShowBanner(const std::string& placeId, int position);
    /// Hides the banner `placeId`.
    static void HideBanner(const std::string& placeId);
    /// True while a banner is shown.
    static bool BannerShown();
    /// True while an interstitial or a rewarded video is up or on its way.
    static bool Busy();
    /// Forgets every request, ready video, banner and the listener; back to the default simulation.
    static void Reset();
};

}  // namespace vx
