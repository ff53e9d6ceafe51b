// What every run of the game starts from, also the second and later runs of one process (tests, a host
// that restarts the game in place): nothing a run before it cached or counted carries over.
#include "audio/Voice.h"
#include "platform/app/App.h"
#include "platform/core/RunState.h"

namespace {
[[maybe_unused]] const bool s_cleanRunStart = [] {
    vx::App::AddRunStartHook([] {
        Voice::ResetRunState();       // cues, the vibration object, the music that played last
        vx::RunState::StartAfresh();  // the coin and key caches, the tutorial flag, the ad timer, settings
    });
    return true;
}();
}  // namespace
