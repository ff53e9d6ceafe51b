/*
 * Rebuilds a trace event from one line of JSON text. Parse checks that the line is an object with
 * a string event name, leaves out the base keys and converts the remaining members with FromJson,
 * which recurses through arrays and objects.
 */
#include "platform/core/TraceLine.h"

#include <nlohmann/json.hpp>

namespace vx {
namespace {

// The JSON library reads non-negative integers as unsigned, so 3 comes back as UInt and -3 as Int,
// even if both were emitted as signed.
TraceValue FromJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::boolean:
            return j.get<bool>();
        case nlohmann::json::value_t::number_integer:
            return j.get<std::int64_t>();
        case nlohmann::json::value_t::number_unsigned:
            return j.get<std::uint64_t>();
        case nlohmann::json::value_t::number_float:
            return j.get<double>();
        case nlohmann::json::value_t::string:
            return j.get_ref<const std::string&>();
        case nlohmann::json::value_t::array: {
            TraceValue a = TraceValue::Array();
            for (const auto& item : j) a.Push(FromJson(item));
            return a;
        }
        case nlohmann::json::value_t::object: {
            TraceValue o = TraceValue::Object();
            for (auto it = j.begin(); it != j.end(); ++it) o.Add(it.key(), FromJson(it.value()));
            return o;
        }
        default:
            return nullptr;
    }
}

}  // namespace

bool TraceLine::Parse(std::string_view text, TraceLine& out, std::string& error) {
    // With exceptions turned off, malformed text gives a discarded value instead of a throw; both
    // failure returns leave out untouched.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    const auto ev = j.find("ev");
    if (ev == j.end() || !ev->is_string()) {
        error = "no event name (ev)";
        return false;
    }
    out.ev = ev->get<std::string>();
    const auto t = j.find("t");
    // A missing or non-numeric time, such as the null written for a non-finite one, reads as 0.
    out.t = t != j.end() && t->is_number() ? t->get<double>() : 0.0;
    out.fields = TraceValue::Object();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "f" || k == "t" || k == "rt" || k == "ev") continue;
        out.fields.Add(k, FromJson(it.value()));
    }
    return true;
}

}  // namespace vx
