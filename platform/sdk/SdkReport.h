#pragma once
#include <string_view>

#include "platform/core/TraceValue.h"

namespace vx {

/// How the SDK stand-ins report a call: one info line in the log and one `analytics` trace event with
/// `sdk`, `name` and `params`. Callers pass only what may be shown: never an app id or a key.
class SdkReport {
public:
    /// Logs "SDK NAME params" and traces `analytics` {sdk, name, params}; `params` is an object (null
    /// reads as an empty one).
    static void Call(std::string_view sdk, std::string_view name, const TraceValue& params = {});
    /// A warning line (nothing traced besides the log line itself).
    static void Warn(std::string_view sdk, std::string_view what);
};

}  // namespace vx
