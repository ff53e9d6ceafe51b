#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/DataDir.h"

namespace vx {

/// What the command line asks of one run.
struct AppOptions {
    bool headless = false;
    int fps = 60;
    double seconds = -1;  ///< quit after this much real (virtual) time; < 0 runs until closed
    int races = -1;       ///< quit after the player finished this many races; < 0 no limit
    uint64_t seed = 0;
    std::string dataDir;
    std::string trace;
    int traceEvery = 10;
    std::string input;
    bool autoplay = false;
    std::string screenshot;
    int width = 540;   ///< window or offscreen frame width in pixels (--size)
    int height = 960;  ///< and height
    std::string firstScene = "Boot";
};

/// Reads a frame size "WxH" (each side 64 to 8192 pixels); false, leaving the outputs alone, otherwise.
bool ParseSize(const std::string& text, int& width, int& height);

/// Drives a run: boot, the frame loop on a virtual clock (headless) or a window, and the quit rules.
class App {
public:
    static App& Get();
    /// Runs until a quit rule holds; returns the process exit code. The same as Begin, StepFrame until it
    /// says stop, End.
    int Run(const AppOptions& options);
    /// Starts a run one frame at a time (a browser's animation frames drive it): boots and opens the window
    /// or the virtual clock. False when the run cannot go on (call End for the exit code).
    bool Begin(const AppOptions& options);
    /// One frame of the run (with the window's events); false once a quit rule holds: call End then.
    bool StepFrame();
    /// Ends the run Begin started: closes the window, the run-end hooks, teardown. Returns the exit code.
    int End();
    /// Boots without running frames (tests drive Frame::Run themselves).
    bool Boot(const AppOptions& options, std::string& error);
    /// Ends the run after the current frame.
    void Quit(std::string reason);
    bool QuitRequested() const { return _quit; }
    /// The player's racer finished a race (counts toward --races).
    void RaceFinished();
    /// A race could not be set up (`what` says why, already logged). The run exits non-zero, and a run
    /// waiting for --races ends now, since it could never finish them.
    void RaceStartFailed(const std::string& what);
    /// Marks the run as failed (`reason`, for the quit trace line): it still ends by its rules, then
    /// exits 1. Output that could not be written whole (screenshot, trace) reports through here.
    void Fail(std::string reason);
    bool Failed() const { return _failed; }
    int RacesFinished() const { return _racesFinished; }
    const AppOptions& Options() const { return _options; }
    /// Where saves and screenshots go (created on demand).
    std::filesystem::path DataDir() const;
    /// Tears the scene down and closes the trace.
    void Shutdown();

    /// A window's three steps: `begin` opens it (false: it cannot, the run exits 1), `step` runs one turn
    /// of events and a frame and says whether the run goes on, `end` closes it.
    struct WindowDriver {
        std::function<bool(App&)> begin;
        std::function<bool(App&)> step;
        std::function<void(App&)> end;
    };
    /// The window registers itself here; without one, runs fall back to the virtual clock.
    static void SetWindowDriver(WindowDriver driver);
    /// Called at the start of every Boot, before anything of the run is made: game modules put their
    /// process-wide state back to how a launch finds it, so that a second run in a process plays as the
    /// first one did.
    static void AddRunStartHook(std::function<void()> hook);
    /// Called once when Run's frame loop has ended, before the scene is torn down (final screenshot).
    static void AddRunEndHook(std::function<void(App&)> hook);
    /// Runs one headless frame of 1/fps seconds (backends and tests).
    void StepHeadless();

private:
    bool Windowed() const;
    void CheckSaved();
    AppOptions _options;
    bool _refused = false;   // Boot refused the run (the data folder is another game's)
    bool _running = false;   // between a Begin that booted and End
    bool _windowed = false;  // the run's frames come from the window
    int _exitCode = 0;
    bool _quit = false;
    bool _booted = false;
    std::string _quitReason;
    int _racesFinished = 0;
    bool _failed = false;
    std::string _failReason;
};

/// Why an output file (--screenshot, --trace, --report) must not be written: it is the saved progress in
/// `dataDir` or one of its side files (journal, index, count, kept damaged copies), also by another name;
/// empty when it may be.
std::string OutputOverwritesSave(const std::string& output, const std::filesystem::path& dataDir);

}  // namespace vx
