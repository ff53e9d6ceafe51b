#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vx {

/// One parameter of a social app event: a string key and a string or integer value.
struct SocialParam {
    std::string key;
    std::variant<std::string, int> value;
};
/// Parameters of a social app event, kept in the order given.
using SocialParams = std::vector<SocialParam>;

/// The social service's app-events facility. The desktop stand-in sends nothing: it logs and traces
/// each call (`analytics`, sdk "facebook"). Initialisation completes asynchronously, InitLatency real
/// seconds after Init, on the main thread (SdkDispatch). Until then every event is dropped with a
/// warning. Main thread only.
class SocialSdk {
public:
    /// True once initialisation has completed.
    static bool IsInitialized();
    /// Starts initialisation; `onComplete` runs on the main thread when it completes (at once, next
    /// frame, when it already has). A second Init while one runs adds its handler to the same completion.
    static void Init(std::function<void()> onComplete);
    /// Reports that the app was activated (brought to the foreground).
    static void ActivateApp();
    /// Logs one app event with an optional value to sum and its parameters; false when dropped.
    static bool LogAppEvent(std::string_view eventName, std::optional<float> valueToSum,
                            const SocialParams& params);
    /// Logs a purchase of `amount` in `currency` (an ISO code) with its parameters; false when dropped.
    static bool LogPurchase(float amount, std::string_view currency, const SocialParams& params);

    /// Real seconds from Init to its completion (default 0.25).
    static void SetInitLatency(double seconds);
    /// Not initialised, nothing pending, default latency.
    static void Reset();
};

}  // namespace vx
