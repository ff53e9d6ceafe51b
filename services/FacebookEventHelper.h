#pragma once
#include <string>
#include <string_view>

#include "platform/sdk/SocialSdk.h"

/// App events for the social service. Only the app activation initialises the service; any other event
/// asked for before initialisation has completed is dropped with a warning, since an event sent late
/// would report the wrong moment (a level finished before start-up counts for nothing).
class FacebookEventHelper {
public:
    /// Reports an app activation; initialises the service first when needed (the activation follows
    /// when the initialisation completes). Called when the app comes to the foreground.
    static void TrackAppActivateEvent();
    /// An app event without parameters.
    static void TrackEvent(std::string_view eventName);
    /// An app event with its parameters and no value to sum, when the service is initialised.
    static void TrackEvent(std::string_view eventName, const vx::SocialParams& parameters);
    /// "fb_mobile_level_achieved" with "fb_level" = `level` as decimal text.
    static void TrackLevelAchievedEvent(int level);
    /// "fb_mobile_tutorial_completion" with "fb_success" = 1, "fb_content_id", "fb_content_type".
    static void TrackTutorialCompleteEvent(const std::string& tutorialId, const std::string& tutorialName);
    /// A purchase of `revenue` in `currency` with "fb_content_id" and "fb_content_type" (no check of
    /// the initialisation here; the service drops it when not initialised).
    static void TrackPurchaseEvent(float revenue, const std::string& currency, const std::string& skuId,
                                   const std::string& skuName);
};
