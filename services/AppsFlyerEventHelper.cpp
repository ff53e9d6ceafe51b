/*
 * Forwards start-up and in-app events to the attribution service. The level, tutorial and purchase
 * methods only build a name and a parameter list; they all end in the two-argument TrackEvent, the
 * single place that calls SendEvent.
 */
#include "services/AppsFlyerEventHelper.h"

#include <charconv>
#include <cstdlib>

std::string AppsFlyerEventHelper::AF_DEV_KEY() {
    const char* key = std::getenv(DevKeyVariable);
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    return key ? std::string(key) : std::string();
}

void AppsFlyerEventHelper::Init(const std::string& /*iosAppId: not used on Android*/,
                                const std::string& androidPackageName) {
    const std::string key = AF_DEV_KEY();
    // Key and app id are set before Start, which gets the same key.
    vx::AttributionSdk::SetDevKey(key);
    vx::AttributionSdk::SetAppId(androidPackageName);
    vx::AttributionSdk::Start(key, CallbackObjectName);
}

void AppsFlyerEventHelper::TrackEvent(std::string_view eventName) {
    TrackEvent(eventName, {});
}

void AppsFlyerEventHelper::TrackEvent(std::string_view eventName, const vx::AttributionParams& parameters) {
    vx::AttributionSdk::SendEvent(eventName, parameters);
}

void AppsFlyerEventHelper::TrackLevelAchievedEvent(int level) {
    TrackEvent("af_level_achieved", {{"af_level", std::to_string(level)}});
}

void AppsFlyerEventHelper::TrackTutorialCompleteEvent(const std::string& tutorialId,
                                                      const std::string& tutorialName) {
    TrackEvent("af_tutorial_completion",
               {{"af_success", "1"}, {"af_content_id", tutorialId}, {"af_content_type", tutorialName}});
}

void AppsFlyerEventHelper::TrackPurchaseEvent(float revenue, const std::string& currency,
                                              const std::string& skuId, const std::string& skuName) {
    // Shortest text that reads back as the same float: 0.99 stays "0.99".
    char text[32];
    // to_chars ignores the locale, so the separator is a point, and adds no terminating zero, so
    // the text is cut at `end`. The shortest form of a float needs at most 15 characters, well
    // within the 32.
    const auto end = std::to_chars(text, text + sizeof text, revenue).ptr;
    TrackEvent("af_purchase", {{"af_revenue", std::string(text, end)},
                               {"af_currency", currency},
                               {"af_content_id", skuId},
                               {"af_content_type", skuName}});
}

void AppsFlyerEventHelper::StopTracking() {
    vx::AttributionSdk::StopTracking(true);
}
