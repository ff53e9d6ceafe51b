#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

/// Parameters of an attribution event: string keys to string values, kept in the order given.
using AttributionParams = std::vector<std::pair<std::string, std::string>>;

/// The mobile attribution service. The desktop stand-in sends nothing: it logs and traces each call
/// (`analytics`, sdk "appsflyer"); the developer key and the app id are held but never logged or traced.
/// An event before Start, or after StopTracking(true), is dropped with a warning. Main thread only.
class AttributionSdk {
public:
    /// Gives the service its developer key (empty: a warning, the service runs unkeyed).
    static void SetDevKey(std::string devKey);
    /// Sets the app id the service reports for (empty: a warning).
    static void SetAppId(std::string appId);
    /// Starts the service with the developer key and the name of its callback object in the scene.
    static void Start(std::string devKey, std::string callbackObject);
    /// Sends one in-app event with its parameters (the rich-event call); false when it was dropped.
    static bool SendEvent(std::string_view eventName, const AttributionParams& params);
    /// Stops (true) or resumes (false) all tracking.
    static void StopTracking(bool stop);

    /// True once Start ran.
    static bool IsStarted();
    /// True after StopTracking(true).
    static bool IsStopped();
    /// The key and the id as given (tests compare them; nothing prints them).
    static const std::string& DevKey();
    static const std::string& AppId();
    /// Not started, no key, no id, not stopped.
    static void Reset();
};

}  // namespace vx
