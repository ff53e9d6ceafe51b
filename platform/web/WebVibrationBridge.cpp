// The browser build's vibration: the desktop's log line and trace event (platform/sdk/VibrationBridge.cpp,
// which this file replaces there), and a buzz through navigator.vibrate where the browser has it.
#include "platform/app/Trace.h"
#include "platform/core/Log.h"
#include "platform/sdk/VibrationBridge.h"
#include "platform/web/WebPage.h"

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
    WebPage::Vibrate(a);  // the game's first integer is the shock's length in milliseconds
}

void VibrationBridge::DeviceVibrate() {
    ++s_calls;
    Log::Info("device vibration");
    if (Trace::Enabled()) Trace::Emit("vibrate", {{"args", TraceValue::Array()}});
    WebPage::Vibrate(DeviceVibrateMs);
}

int VibrationBridge::CallCount() {
    return s_calls;
}

}  // namespace vx
