#include "platform/sdk/VibrationBridge.h"

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/sdk/DeviceBuzz.h"

namespace vx {

namespace {
int s_calls = 0;
// A phone's one-shot vibration lasts about this long.
constexpr int DeviceVibrateMs = 400;
}  // namespace

VibrationBridge::VibrationBridge() {
    Log::Info("vibration bridge: created");
}

void VibrationBridge::StartShock(int a, int b) const {
    ++s_calls;
    Log::Info("vibration bridge: StartShock({}, {})", a, b);
    if (Trace::Enabled()) Trace::Emit("vibrate", {{"args", TraceValue::Array({a, b})}});
    DeviceBuzz(a);  // the game's first integer is the shock's length in milliseconds
}

void VibrationBridge::DeviceVibrate() {
    ++s_calls;
    Log::Info("device vibration");
    if (Trace::Enabled()) Trace::Emit("vibrate", {{"args", TraceValue::Array()}});
    DeviceBuzz(DeviceVibrateMs);
}

int VibrationBridge::CallCount() {
    return s_calls;
}

}  // namespace vx
