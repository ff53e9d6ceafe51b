// The browser build's entry: the page's parameters arrive as the command line's arguments (web/index.html
// turns ?autoplay=1&seed=3 into --autoplay --seed 3), and the browser's animation frames drive the run one
// frame at a time. `--bench` runs the page's race benchmark instead.
#include <emscripten/emscripten.h>
#include <emscripten/heap.h>

#include <cstring>
#include <string>

#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "app/HeadlessRace.h"
#include "platform/app/App.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Log.h"
#include "platform/core/TraceJson.h"
#include "platform/store/KeyValueStore.h"

namespace {

// clang-format off
EM_JS(void, vx_page_quit, (int code), { if (Module.onQuit) Module.onQuit(code); });
EM_JS(void, vx_page_bench, (const char* json), { if (Module.onBench) Module.onBench(UTF8ToString(json)); });
// clang-format on

// A run on the virtual clock (--headless) takes frames as fast as it can, in slices of this much wall time
// per animation frame, so the page stays alive while it runs.
constexpr double HeadlessSliceMs = 12;

void StepRun(void*) {
    vx::App& app = vx::App::Get();
    const bool headless = app.Options().headless;
    const double until = emscripten_get_now() + HeadlessSliceMs;
    bool goesOn = true;
    do goesOn = app.StepFrame();
    while (goesOn && headless && emscripten_get_now() < until);
    if (goesOn) return;
    emscripten_cancel_main_loop();
    vx_page_quit(app.End());
}

// The desktop's BM_HeadlessRace in the page: two untimed races of level 25 played headless by the
// autopilot, then three timed ones; the figure is game time over wall time. Each race runs whole, in its
// own turn of the page's event loop.
struct Bench {
    int race = 0;
    double game = 0, wall = 0;
};
constexpr int UntimedRaces = 2, TimedRaces = 3;

void BenchStep(void* arg) {
    auto* b = static_cast<Bench*>(arg);
    double game = 0;
    const double wall = TimedHeadlessRace(25, game);
    if (b->race >= UntimedRaces) {
        b->game += game;
        b->wall += wall;
    }
    if (++b->race < UntimedRaces + TimedRaces) {
        emscripten_async_call(BenchStep, b, 0);
        return;
    }
    vx::Autopilot::Uninstall();
    const double x = b->wall > 0 ? b->game / b->wall : 0;
    std::string json = "{\"x_real_time\":";
    vx::TraceJson::AppendDouble(json, x);
    json += ",\"race_seconds\":";
    vx::TraceJson::AppendDouble(json, b->game / TimedRaces);
    json += ",\"wall_seconds\":";
    vx::TraceJson::AppendDouble(json, b->wall);
    json += ",\"heap_bytes\":" + std::to_string(emscripten_get_heap_size()) + "}";
    vx::Log::Info("bench: headless race {:.2f}x real time ({:.1f} s of race in {:.2f} s)", x, b->game,
                  b->wall);
    vx_page_bench(json.c_str());
    delete b;
}

}  // namespace

// The page reads the saved progress through this (the browser test, a player's console): a JSON object of
// every stored key and its value, as the save editor lists them. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vx_saved_progress() {
    static std::string s_json;
    s_json = "{";
    for (const auto& [key, value] : vx::KeyValueStore::Main().All()) {
        if (s_json.size() > 1) s_json += ',';
        vx::TraceJson::AppendString(s_json, key);
        s_json += ':';
        if (const int* i = std::get_if<int>(&value))
            s_json += std::to_string(*i);
        else if (const float* f = std::get_if<float>(&value))
            vx::TraceJson::AppendDouble(s_json, *f);
        else
            vx::TraceJson::AppendString(s_json, std::get<std::string>(value));
    }
    s_json += '}';
    return s_json.c_str();
}

// The page calls this once it has written the late files (the race music it fetches after the first
// frame) into the asset folder: music that waited for them starts.
extern "C" EMSCRIPTEN_KEEPALIVE void vx_late_files_arrived() {
    vx::AssetStore::LateFilesArrived();
}

int main(int argc, char** argv) {
    // The page says whether it fetches files after the first frame (Module.vxLateFiles).
    vx::AssetStore::ExpectLateFiles(EM_ASM_INT({ return Module.vxLateFiles ? 1 : 0; }) != 0);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bench") == 0) {
            vx::Autopilot::Install();
            emscripten_async_call(BenchStep, new Bench, 0);
            return 0;  // the page lives on; the benchmark reports through its hook
        }
    }
    vx::AppOptions options;
    if (const int code = ReadCommandLine(argc, argv, options); code >= 0) {
        vx_page_quit(code);
        return code;
    }
    if (!vx::App::Get().Begin(options)) {
        vx_page_quit(vx::App::Get().End());
        return 1;
    }
    emscripten_set_main_loop_arg(StepRun, nullptr, 0, EM_FALSE);
    return 0;  // the page lives on: its animation frames run the game
}
