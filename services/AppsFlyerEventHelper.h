#pragma once
#include <string>
#include <string_view>

#include "platform/sdk/AttributionSdk.h"

/// The attribution service: started at boot, and able to send in-app events.
class AppsFlyerEventHelper {
public:
    /// Name of the scene object the attribution service reports back to.
    static constexpr const char* CallbackObjectName = "AttributionCallbacks";
    /// Environment variable that holds the developer key: a secret, so it lives in the build's
    /// environment, never in the source, the assets, the log or the trace.
    static constexpr const char* DevKeyVariable = "VX_AF_DEV_KEY";

    /// The developer key from DevKeyVariable; empty when unset.
    static std::string AF_DEV_KEY();
    /// In order: the developer key, the app id `androidPackageName`, then the start with the key and
    /// the callback object's name. `iosAppId` is not used on Android.
    static void Init(const std::string& iosAppId, const std::string& androidPackageName);
    /// An in-app event without parameters.
    static void TrackEvent(std::string_view eventName);
    /// An in-app event with its parameters (the rich-event call).
    static void TrackEvent(std::string_view eventName, const vx::AttributionParams& parameters);
    /// "af_level_achieved" with "af_level" = `level` as decimal text.
    static void TrackLevelAchievedEvent(int level);
    /// "af_tutorial_completion" with "af_success" = "1", "af_content_id", "af_content_type".
    static void TrackTutorialCompleteEvent(const std::string& tutorialId, const std::string& tutorialName);
    /// "af_purchase" with "af_revenue" (decimal text), "af_currency", "af_content_id", "af_content_type".
    static void TrackPurchaseEvent(float revenue, const std::string& currency, const std::string& skuId,
                                   const std::string& skuName);
    /// Tells the service to stop tracking.
    static void StopTracking();
};
