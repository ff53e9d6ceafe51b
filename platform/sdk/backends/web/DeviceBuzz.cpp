#include "platform/sdk/DeviceBuzz.h"

#include <emscripten/emscripten.h>

namespace vx {
namespace {

// clang-format off
EM_JS(void, vx_vibrate, (int ms), {
    // Browsers refuse (with an error line) a vibration before the player first touched the page.
    if (typeof navigator === "undefined" || !navigator.vibrate) return;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    try { navigator.vibrate(ms); } catch (e) {}
});
// clang-format on

}  // namespace

void DeviceBuzz(int ms) {
    vx_vibrate(ms);
}

}  // namespace vx
