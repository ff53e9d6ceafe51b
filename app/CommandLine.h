#pragma once
#include "platform/app/App.h"

/// The game's command line: reads the flags of a run into `options` and installs what they ask for (the
/// autopilot, the balance report), or runs the save editor. Returns -1 when the run should start, or the
/// process's exit code (help, version, a bad flag, the save editor's).
int ReadCommandLine(int argc, char** argv, vx::AppOptions& options);
