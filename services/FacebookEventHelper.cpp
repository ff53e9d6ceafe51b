/*
 * Sends app events to the social service. Level and tutorial events pass the initialisation check
 * in the two-argument TrackEvent, while purchases go straight to the service's own purchase call.
 */
#include "services/FacebookEventHelper.h"

#include "platform/core/Log.h"

void FacebookEventHelper::TrackAppActivateEvent() {
    if (vx::SocialSdk::IsInitialized()) {
        vx::SocialSdk::ActivateApp();
        // Returning here keeps an initialised service from being initialised again.
        return;
    }
    vx::SocialSdk::Init([] { vx::SocialSdk::ActivateApp(); });
}

void FacebookEventHelper::TrackEvent(std::string_view eventName) {
    TrackEvent(eventName, {});
}

void FacebookEventHelper::TrackEvent(std::string_view eventName, const vx::SocialParams& parameters) {
    if (!vx::SocialSdk::IsInitialized()) {
        // The warning carries the event name only, not its parameters.
        vx::Log::Warn("app event {} dropped: the social service is not initialised yet", eventName);
        return;
    }
    vx::SocialSdk::LogAppEvent(eventName, std::nullopt, parameters);
}

void FacebookEventHelper::TrackLevelAchievedEvent(int level) {
    TrackEvent("fb_mobile_level_achieved", {{"fb_level", std::to_string(level)}});
}

void FacebookEventHelper::TrackTutorialCompleteEvent(const std::string& tutorialId,
                                                     const std::string& tutorialName) {
    // The success flag is passed as an integer, the other two values as text.
    TrackEvent("fb_mobile_tutorial_completion",
               {{"fb_success", 1}, {"fb_content_id", tutorialId}, {"fb_content_type", tutorialName}});
}

void FacebookEventHelper::TrackPurchaseEvent(float revenue, const std::string& currency,
                                             const std::string& skuId, const std::string& skuName) {
    // Revenue and currency are arguments of their own, so the amount stays a number and only the
    // product's id and name become parameters.
    vx::SocialSdk::LogPurchase(revenue, currency, {{"fb_content_id", skuId}, {"fb_content_type", skuName}});
}
