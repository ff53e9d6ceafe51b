#pragma once
#include <filesystem>
#include <string>

/// A fresh saved progress in `dir` (emptied first) with the tutorial done and the player at `level`; the
/// game's store is closed again afterwards.
void FreshSaveAtLevel(const std::filesystem::path& dir, int level);

/// One whole race of `level`, played headless by the autopilot (installed by the caller) from a fresh save
/// in a scratch folder: the race benchmarks of the desktop and of the page. Returns the wall-clock seconds
/// the run took; `gameSeconds` gets its game time. `trace` names a trace file (empty: none).
double TimedHeadlessRace(int level, double& gameSeconds, const std::string& trace = {});
