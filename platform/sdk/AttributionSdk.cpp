/*
 * Keeps the attribution settings in file-wide state and passes starts, stops and events to
 * SdkReport. SendEvent is the one call that can be refused: it needs Start to have run and
 * tracking not to be stopped. The key and the app id are checked only to raise warnings, which do
 * not block the call.
 */
#include "platform/sdk/AttributionSdk.h"

#include "platform/sdk/SdkReport.h"

namespace vx {

namespace {

constexpr const char* s_sdk = "appsflyer";
std::string s_devKey, s_appId, s_callbackObject;
// Two independent flags: Start does not clear s_stopped, so a stop made before it holds until
// StopTracking(false) or Reset.
bool s_started = false, s_stopped = false;

}  // namespace

void AttributionSdk::SetDevKey(std::string devKey) {
    if (devKey.empty()) SdkReport::Warn(s_sdk, "no developer key configured");
    s_devKey = std::move(devKey);
    SdkReport::Call(s_sdk, "setDevKey");
}

void AttributionSdk::SetAppId(std::string appId) {
    if (appId.empty()) SdkReport::Warn(s_sdk, "no app id configured");
    s_appId = std::move(appId);
    SdkReport::Call(s_sdk, "setAppId");
}

void AttributionSdk::Start(std::string devKey, std::string callbackObject) {
    // A differing key only warns; the service still starts, and the new key replaces the one from
    // SetDevKey.
    if (devKey != s_devKey) SdkReport::Warn(s_sdk, "started with another developer key than the one set");
    s_devKey = std::move(devKey);
    s_callbackObject = std::move(callbackObject);
    s_started = true;
    SdkReport::Call(s_sdk, "start", {{"callbackObject", s_callbackObject}});
}

bool AttributionSdk::SendEvent(std::string_view eventName, const AttributionParams& params) {
    if (!s_started || s_stopped) {
        // When both reasons apply, the message names the stop.
        SdkReport::Warn(s_sdk, std::string("event ") + std::string(eventName) + " dropped: tracking " +
                                   (s_stopped ? "stopped" : "not started"));
        return false;
    }
    TraceValue fields = TraceValue::Object();
    for (const auto& [key, value] : params) fields.Add(key, value);
    SdkReport::Call(s_sdk, eventName, fields);
    return true;
}

void AttributionSdk::StopTracking(bool stop) {
    s_stopped = stop;
    SdkReport::Call(s_sdk, "stopTracking", {{"stop", stop}});
}

bool AttributionSdk::IsStarted() {
    return s_started;
}

bool AttributionSdk::IsStopped() {
    return s_stopped;
}

const std::string& AttributionSdk::DevKey() {
    return s_devKey;
}

const std::string& AttributionSdk::AppId() {
    return s_appId;
}

void AttributionSdk::Reset() {
    s_devKey.clear();
    s_appId.clear();
    s_callbackObject.clear();
    s_started = s_stopped = false;
}

}  // namespace vx
