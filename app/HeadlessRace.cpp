/*
 * Builds a scratch save and times one bot race through the whole App loop. The save is written and
 * its store closed before the run gets the same folder, and the clock is reset on both sides so
 * that no race inherits another's game time.
 */
#include "app/HeadlessRace.h"

#include <chrono>

#include "data/UserData.h"
#include "platform/app/App.h"
#include "platform/core/RunState.h"
#include "platform/core/Time.h"
#include "platform/store/KeyValueStore.h"
#include "ui/UIManager.h"

namespace fs = std::filesystem;

void FreshSaveAtLevel(const fs::path& dir, int level) {
    vx::KeyValueStore::CloseMain();
    std::error_code ec;
    fs::remove_all(dir, ec);
    vx::KeyValueStore::OpenMain(dir);
    vx::RunState::StartAfresh();
    UserData::Tutorials(true);
    UserData::latelyLevel(level);
    vx::KeyValueStore::CloseMain();
}

double TimedHeadlessRace(int level, double& gameSeconds, const std::string& trace) {
    const fs::path dir = fs::temp_directory_path() / "vx_bench_save";
    FreshSaveAtLevel(dir, level);
    vx::AppOptions o;
    o.headless = true;
    o.autoplay = true;
    o.races = 1;
    // Ends the run after 600 virtual seconds should the racer never finish.
    o.seconds = 600;
    o.dataDir = dir.string();
    o.trace = trace;
    vx::Time::Reset();  // the game time of a run before this one is not this race's
    const auto t0 = std::chrono::steady_clock::now();
    vx::App::Get().Run(o);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Must be read before the reset below.
    gameSeconds = vx::Time::GameTime();
    UIManager::Inst = nullptr;
    vx::Time::Reset();
    return wall;
}
