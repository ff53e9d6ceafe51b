#include "platform/app/App.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/app/InputScript.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Frame.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Timers.h"
#include "platform/core/Trace.h"
#include "platform/render/Screen.h"
#include "platform/sdk/AdsSdk.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/Network.h"
#include "platform/sdk/SdkDispatch.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/store/FolderLock.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Input.h"

namespace vx {
namespace {
// Function-local statics: backends register from static initialisers of other files.
App::WindowDriver& WindowDriverSlot() {
    static App::WindowDriver d;
    return d;
}
std::vector<std::function<void(App&)>>& RunEndHooks() {
    static std::vector<std::function<void(App&)>> h;
    return h;
}
std::vector<std::function<void()>>& RunStartHooks() {
    static std::vector<std::function<void()>> h;
    return h;
}
std::unique_ptr<InputScript> s_script;
int s_inputHook = 0;
FolderLock s_dataLock;  // held from boot to shutdown: one game at a time on a data folder

// The keys a run leaves unsaved, for the line that says so.
std::string KeyList(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) out += (out.empty() ? "" : ", ") + k;
    return out;
}
}  // namespace

std::string OutputOverwritesSave(const std::string& output, const std::filesystem::path& dataDir) {
    namespace fs = std::filesystem;
    if (output.empty()) return {};
    std::error_code ec;
    const fs::path out = fs::weakly_canonical(fs::absolute(output, ec), ec);
    const fs::path dir = fs::weakly_canonical(fs::absolute(dataDir, ec), ec);
    // The store, its journal, index and count, and the damaged copies kept beside it.
    const std::string store = KeyValueStore::FileName;
    auto isSaveFile = [&](const std::string& name) {
        return name == store || name.starts_with(store + "-") || name.starts_with(store + ".damaged-");
    };
    if (out.parent_path() == dir && isSaveFile(out.filename().string()))
        return output + " is the saved progress or one of its side files";
    // A second name (a hard link) of one of them.
    if (fs::exists(out, ec) && fs::is_directory(dir, ec)) {
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (isSaveFile(e.path().filename().string()) && fs::equivalent(e.path(), out, ec))
                return output + " is another name of the saved progress file " + e.path().string();
    }
    return {};
}

bool ParseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // The trailing %c detects leftovers: "540x960" fills three fields and passes, while "540x960p"
    // fills four and is refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

App& App::Get() {
    static App a;
    return a;
}

void App::SetWindowDriver(WindowDriver driver) {
    WindowDriverSlot() = std::move(driver);
}

bool App::Windowed() const {
    return !_options.headless && WindowDriverSlot().begin;
}

void App::AddRunStartHook(std::function<void()> hook) {
    RunStartHooks().push_back(std::move(hook));
}

void App::AddRunEndHook(std::function<void(App&)> hook) {
    RunEndHooks().push_back(std::move(hook));
}

std::filesystem::path App::DataDir() const {
    std::filesystem::path d =
        _options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(_options.dataDir);
    std::error_code ec;
    // The error code overload does not throw; the path is returned even when the folder could not
    // be created.
    std::filesystem::create_directories(d, ec);
    return d;
}

bool App::Boot(const AppOptions& options, std::string& error) {
    _options = options;
    _quit = false;
    _quitReason.clear();
    _racesFinished = 0;
    _failed = false;
    _failReason.clear();
    _refused = false;
    // Every run starts at time 0, frame 0, whatever ran in this process before it.
    Time::Reset();
    for (auto& hook : RunStartHooks()) hook();
    // One game at a time keeps its progress in a folder: a second one would write its values over the
    // first one's. A folder that cannot be opened at all (not made) is no other game's: the run goes on
    // and its store says what cannot be saved.
    {
        const std::filesystem::path dir = DataDir();
        std::string why;
        if (s_dataLock.Take(dir, 1000, why) == FolderLock::Outcome::Busy) {
            error = "the data folder " + dir.string() + " is in use by another game (" + why +
                    "); only one game at a time may keep its progress there";
            _refused = true;
            return false;
        }
    }
    Random::Seed(options.seed);
    // The store opens its file in the data folder on first use (created then, not here).
    KeyValueStore::SetMainDir(options.dataDir.empty() ? DefaultDataDir()
                                                      : std::filesystem::path(options.dataDir));
    Trace::SetEvery(options.traceEvery);
    if (!options.trace.empty() && !Trace::Open(options.trace)) {
        error = "cannot write the trace file " + options.trace;
        return false;
    }
    // The screen size comes first: scripted taps without a position aim at its middle.
    Screen::SetSize(options.width, options.height);
    Input::Get().screenWidth = static_cast<float>(options.width);
    Input::Get().screenHeight = static_cast<float>(options.height);
    s_script.reset();
    if (!options.input.empty()) {
        s_script = std::make_unique<InputScript>();
        if (!s_script->Load(options.input, error)) return false;
    }
    if (!s_inputHook) {
        // Scripted events due by the end of this frame join the input phase, ahead of live input.
        s_inputHook = Frame::Get().AddHook(FramePhase::Input, [] {
            if (s_script) s_script->Pump(Time::RealTime());
            Input::Get().Dispatch();
        });
    }
    // A window plays through the speakers; every other run mixes its sound on the virtual clock. The
    // device opens while the boot scene loads; the first sound waits for it.
    AudioDevice::Get().OpenSoon(Windowed() ? AudioDeviceMode::Speakers : AudioDeviceMode::Loopback);
    AudioDevice::Get().SetUnheard(
        true);  // only the speakers are heard; a loopback mix is heard when captured
    Trace::Emit("boot", {{"seed", options.seed}});
    Engine& e = Engine::Get();
    e.SetSceneBuilder([](const std::string& name) { AssetStore::Get().BuildScene(name); });
    e.LoadScene(options.firstScene);
    e.ApplySceneLoad();
    // A phone reports the app in the foreground once it has launched; the window's focus changes
    // report every later return from the background.
    e.AppPause(false);
    _booted = true;
    // Without its boot scene the game has nothing to run: waiting for races or a quit would never end.
    if (!e.SceneLoadError().empty()) {
        error = "cannot start the boot scene " + options.firstScene + ": " + e.SceneLoadError();
        return false;
    }
    return true;
}

void App::Quit(std::string reason) {
    // The first reason wins: if a race ends the run in the same frame in which the time runs out,
    // the trace says "races".
    if (_quit) return;
    _quit = true;
    _quitReason = std::move(reason);
}

void App::RaceFinished() {
    ++_racesFinished;
    // The finish's writes are in: the journal is folded back now, so that it never grows.
    if (KeyValueStore* store = KeyValueStore::MainIfOpen()) store->Checkpoint();
    if (_options.races > 0 && _racesFinished >= _options.races) Quit("races");
}

void App::RaceStartFailed(const std::string& what) {
    Fail("race cannot start: " + what);
    if (_options.races > 0) Quit("race cannot start");
}

void App::Fail(std::string reason) {
    if (_failed) return;
    _failed = true;
    _failReason = std::move(reason);
}

void App::StepHeadless() {
    const int fps = _options.fps > 0 ? _options.fps : 60;
    Frame::Get().Run(1.0 / fps);
    // The tolerance absorbs rounding in the summed frame times. At 60 fps with a limit of 1 s,
    // sixty steps may add up to a hair under 1, which would otherwise cost a 61st frame.
    if (_options.seconds >= 0 && Time::RealTime() + 1e-9 >= _options.seconds) Quit("seconds");
}

int App::Run(const AppOptions& options) {
    if (Begin(options))
        while (StepFrame()) {
        }
    return End();
}

bool App::Begin(const AppOptions& options) {
    _running = false;
    _windowed = false;
    _exitCode = 0;
    std::string error;
    if (!Boot(options, error)) {
        Log::Error("{}", error);
        const bool refused = _refused;
        Shutdown();
        _exitCode = refused ? 2 : 1;
        return false;
    }
    _running = true;
    if (Windowed()) {
        if (!WindowDriverSlot().begin(*this)) {
            _exitCode = 1;
            return false;
        }
        _windowed = true;
        return true;
    }
    if (!options.headless) Log::Warn("no window backend in this build; running on the virtual clock");
    if (options.seconds < 0 && options.races < 0 && options.headless)
        Log::Warn("headless run without --seconds or --races runs until the game quits");
    return true;
}

bool App::StepFrame() {
    if (!_running || _quit) return false;
    if (_windowed) return WindowDriverSlot().step(*this);
    StepHeadless();
    return !_quit;
}

int App::End() {
    if (!_running) return _exitCode;
    if (_windowed) WindowDriverSlot().end(*this);
    _windowed = false;
    _running = false;
    for (auto& hook : RunEndHooks()) hook(*this);
    Shutdown();
    if (_failed && _exitCode == 0) _exitCode = 1;
    return _exitCode;
}

void App::CheckSaved() {
    KeyValueStore* store = KeyValueStore::MainIfOpen();
    if (!store) return;
    store->Save();
    const std::vector<std::string> lost = store->Unsaved();
    if (lost.empty()) return;
    Log::Error("progress not saved: {} could not be written to {}", KeyList(lost), store->File().string());
    Fail("progress not saved");
}

void App::Shutdown() {
    // Progress that never reached the file is a failed run, whatever else went well.
    if (_booted) CheckSaved();
    if (_booted) {
        const std::string reason = _quitReason.empty() ? "closed" : _quitReason;
        if (_failed)
            Trace::Emit("quit", {{"reason", reason}, {"failed", _failReason}});
        else
            Trace::Emit("quit", {{"reason", reason}});
    }
    Engine::Get().Reset();
    Timers::Get().Reset();
    AudioDevice::Get().Close();
    AudioDevice::Get().SetUnheard(false);
    if (_booted && !_failed) CheckSaved();  // what the scene's teardown wrote
    KeyValueStore::CloseMain();
    s_dataLock.Release();
    // The services start again at the next launch: nothing they were doing carries over into another run.
    SdkDispatch::Reset();
    AdsSdk::Reset();
    AttributionSdk::Reset();
    SocialSdk::Reset();
    Network::Reset();
    // A trace cut short (a full disk) is not a record of the run: say so and fail the run.
    if (!Trace::Close()) {
        Log::Error("the trace could not be written whole");
        Fail("trace not written");
    }
    _booted = false;
}

}  // namespace vx
