// The browser build's vibration: the desktop's log line and trace event, and a buzz through
// navigator.vibrate where the browser has it.
#include "platform/sdk/VibrationBridge.h"

#include <emscripten/emscripten.h>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace vx {

namespace {
int s_calls = 0;
// clang-format off
EM_JS(void, vx_vibrate, (int ms), {
    // Browsers refuse (with an error line) a vibration before the player first touched the page.
    if (typeof navigator === "undefined" || !navigator.vibrate) return;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    try { navigator.vibrate(ms); } catch (e) {}
});
// clang-format on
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
    vx_vibrate(a);  // the game's first integer is the shock's length in milliseconds
}

void VibrationBridge::DeviceVibrate() {
    ++s_calls;
    Log::Info("device vibration");
    if (Trace::Enabled()) Trace::Emit("vibrate", {{"args", TraceValue::Array()}});
    vx_vibrate(DeviceVibrateMs);
}

int VibrationBridge::CallCount() {
    return s_calls;
}

}  // namespace vx
