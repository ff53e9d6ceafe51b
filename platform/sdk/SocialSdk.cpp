/*
 * Simulates an SDK that starts up asynchronously and then accepts events, reporting them through
 * SdkReport. Init stores its handler and posts a completion to SdkDispatch; that completion sets
 * the flags and calls RunHandlers. The event methods ask Dropped first, so before then they
 * produce nothing but a warning.
 */
#include "platform/sdk/SocialSdk.h"

#include <utility>

#include "platform/sdk/SdkDispatch.h"
#include "platform/sdk/SdkReport.h"

namespace vx {

namespace {

constexpr const char* s_sdk = "facebook";
constexpr double s_defaultLatency = 0.25;
bool s_initialized = false;
bool s_initializing = false;
double s_latency = s_defaultLatency;
unsigned s_generation = 0;  // completions posted before a Reset are dropped
std::vector<std::function<void()>> s_handlers;

TraceValue Fields(const SocialParams& params) {
    TraceValue fields = TraceValue::Object();
    for (const SocialParam& p : params) std::visit([&](const auto& v) { fields.Add(p.key, v); }, p.value);
    return fields;
}

bool Dropped(std::string_view what) {
    if (s_initialized) return false;
    SdkReport::Warn(s_sdk, std::string(what) + " dropped: not initialised");
    return true;
}

void RunHandlers() {
    // Taken out first, because a handler may call Init again and push onto s_handlers during the
    // loop; the new handler waits for its own posted run.
    std::vector<std::function<void()>> handlers = std::move(s_handlers);
    s_handlers.clear();
    for (auto& h : handlers)
        if (h) h();
}

}  // namespace

bool SocialSdk::IsInitialized() {
    return s_initialized;
}

void SocialSdk::Init(std::function<void()> onComplete) {
    SdkReport::Call(s_sdk, "init");
    // Stored before the state checks, so an Init during startup joins the pending completion. An
    // empty handler is accepted here and skipped by RunHandlers.
    s_handlers.push_back(std::move(onComplete));
    if (s_initializing) return;
    const unsigned generation = s_generation;
    if (s_initialized) {
        SdkDispatch::Post(0, [generation] {
            if (generation == s_generation) RunHandlers();
        });
        return;
    }
    s_initializing = true;
    SdkDispatch::Post(s_latency, [generation] {
        // An Init at generation 0 followed by a Reset compares 0 with 1 here, so the old
        // completion cannot finish a newer Init early.
        if (generation != s_generation) return;
        s_initializing = false;
        // Set before the handlers run, so they can log events straight away.
        s_initialized = true;
        SdkReport::Call(s_sdk, "initialized");
        RunHandlers();
    });
}

void SocialSdk::ActivateApp() {
    if (Dropped("activate")) return;
    SdkReport::Call(s_sdk, "activate");
}

bool SocialSdk::LogAppEvent(std::string_view eventName, std::optional<float> valueToSum,
                            const SocialParams& params) {
    if (Dropped(std::string("event ") + std::string(eventName))) return false;
    TraceValue fields = Fields(params);
    // The value to sum rides along only when given, so plain events keep their parameters alone.
    if (valueToSum) fields.Add("_valueToSum", *valueToSum);
    SdkReport::Call(s_sdk, eventName, fields);
    return true;
}

bool SocialSdk::LogPurchase(float amount, std::string_view currency, const SocialParams& params) {
    if (Dropped("purchase")) return false;
    TraceValue fields{{"_amount", amount}, {"_currency", currency}};
    const TraceValue extra = Fields(params);
    for (const TraceField& f : extra.Fields()) fields.Add(f.key, f.value);
    SdkReport::Call(s_sdk, "purchase", fields);
    return true;
}

void SocialSdk::SetInitLatency(double seconds) {
    // Init reads this when it posts, so a change leaves a pending completion alone. Negative and
    // NaN input give 0.
    s_latency = seconds > 0 ? seconds : 0;
}

void SocialSdk::Reset() {
    ++s_generation;
    s_initialized = s_initializing = false;
    s_latency = s_defaultLatency;
    s_handlers.clear();
}

}  // namespace vx
