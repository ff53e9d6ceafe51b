#pragma once
#include <string>
#include <string_view>

#include "platform/core/TraceValue.h"

namespace vx {

/// Writes trace lines as compact JSON, byte for byte as the trace has always read: object keys sorted
/// (bytewise), the first of two equal keys kept, doubles in their shortest round-trip form with ".0" on
/// whole numbers, non-finite numbers as null, strings escaped as JSON requires and UTF-8 kept as it is.
class TraceJson {
public:
    /// Appends one line (no newline) of event `ev` at frame `frame`, game time `t` and real time `rt`;
    /// the fields of an object `fields` join the line and win over the four base keys.
    static void AppendLine(std::string& out, long frame, double t, double rt, std::string_view ev,
                           const TraceValue& fields);
    /// Appends one value.
    static void AppendValue(std::string& out, const TraceValue& v);
    /// Appends a double (null when not finite).
    static void AppendDouble(std::string& out, double v);
    /// Appends a quoted, escaped string.
    static void AppendString(std::string& out, std::string_view s);
};

}  // namespace vx
