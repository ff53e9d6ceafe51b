// What every run of the game starts from, also the second and later runs of one process (tests, a host
// that restarts the game in place): nothing a run before it cached or counted carries over.
#include "audio/Voice.h"
#include "data/UserData.h"
#include "platform/app/App.h"
#include "services/ADSManager.h"

namespace {
[[maybe_unused]] const bool s_cleanRunStart = [] {
    vx::App::AddRunStartHook([] {
        Voice::ResetRunState();       // cues, the vibration object, the music that played last
        UserData::ResetForTests();    // the coin and key caches, the tutorial flag read from the last save
        ADSManager::ResetForTests();  // the time of the last ad and the callbacks of the last one shown
    });
    return true;
}();
}  // namespace
