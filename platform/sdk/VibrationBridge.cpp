#include "platform/sdk/VibrationBridge.h"

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace vx {

namespace {
int s_calls = 0;
}  // namespace

VibrationBridge::VibrationBridge() {
    Log::Info("vibration bridge: created");
}

void VibrationBridge::StartShock(int a, int b) const {
    ++s_calls;
    Log::Info("vibration bridge: StartShock({}, {})", a, b);
    if (Trace::Enabled()) Trace::Emit("vibrate", {{"args", TraceValue::Array({a, b})}});
}

void VibrationBridge::DeviceVibrate() {
    ++s_calls;
    Log::Info("device vibration");
    if (Trace::Enabled()) Trace::Emit("vibrate", {{"args", TraceValue::Array()}});
}

int VibrationBridge::CallCount() {
    return s_calls;
}

}  // namespace vx
