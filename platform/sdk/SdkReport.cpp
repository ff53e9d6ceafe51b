/*
 * Turns an SDK call into a readable log line and, when tracing is on, a structured trace event.
 * Call flattens the fields to key=value text through AppendValue, while the trace receives the
 * params value itself.
 */
#include "platform/sdk/SdkReport.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace vx {

namespace {

void AppendValue(std::string& out, const TraceValue& v) {
    switch (v.GetKind()) {
        case TraceValue::Kind::String:
            out += v.AsString();
            break;
        case TraceValue::Kind::Int:
            out += std::to_string(v.AsInt());
            break;
        case TraceValue::Kind::UInt:
            out += std::to_string(v.AsUInt());
            break;
        case TraceValue::Kind::Float:
            // std::to_string prints six decimals, so 0.5 is logged as 0.500000.
            out += std::to_string(v.AsFloat());
            break;
        case TraceValue::Kind::Bool:
            out += v.AsBool() ? "true" : "false";
            break;
        // Any other kind shows as a mark in the log line; the trace still gets the real value.
        default:
            out += "?";
            break;
    }
}

}  // namespace

void SdkReport::Call(std::string_view sdk, std::string_view name, const TraceValue& params) {
    std::string line;
    for (const TraceField& f : params.Fields()) {
        // No separator goes before the first field: a=1 and b=2 give "a=1, b=2".
        line += line.empty() ? "" : ", ";
        line += f.key;
        line += '=';
        AppendValue(line, f.value);
    }
    Log::Info("{} {}{}{}", sdk, name, line.empty() ? "" : " ", line);
    if (!Trace::Enabled()) return;
    Trace::Emit("analytics",
                {{"sdk", sdk}, {"name", name}, {"params", params.IsNull() ? TraceValue::Object() : params}});
}

void SdkReport::Warn(std::string_view sdk, std::string_view what) {
    Log::Warn("{}: {}", sdk, what);
}

}  // namespace vx
