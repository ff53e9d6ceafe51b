#include "platform/web/WebPage.h"

#include <emscripten/emscripten.h>

#include <string>

#include "platform/app/TraceJson.h"
#include "platform/store/KeyValueStore.h"

namespace vx {
namespace {

// clang-format off
EM_JS(double, vx_page_now, (), { return performance.now(); });
EM_JS(void, vx_page_first_frame, (double ms), { if (Module.onFirstFrame) Module.onFirstFrame(ms); });
EM_JS(void, vx_page_quit, (int code), { if (Module.onQuit) Module.onQuit(code); });
EM_JS(void, vx_page_persist, (), { if (Module.vxPersist) Module.vxPersist(); });
EM_JS(void, vx_page_bench, (const char* json, int n), {
    if (Module.onBench) Module.onBench(UTF8ToString(json, n));
});
EM_JS(int, vx_page_vibrate, (int ms), {
    // Browsers refuse (with an error line) a vibration before the player first touched the page.
    if (typeof navigator === "undefined" || !navigator.vibrate) return 0;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return 0;
    try { return navigator.vibrate(ms) ? 1 : 0; } catch (e) { return 0; }
});
// clang-format on

}  // namespace

double WebPage::NavigationMs() {
    return vx_page_now();
}

void WebPage::FirstFrame() {
    vx_page_first_frame(vx_page_now());
}

void WebPage::Quit(int code) {
    vx_page_quit(code);
}

void WebPage::PersistSaves() {
    vx_page_persist();
}

void WebPage::BenchDone(std::string_view json) {
    vx_page_bench(json.data(), static_cast<int>(json.size()));
}

bool WebPage::Vibrate(int ms) {
    return vx_page_vibrate(ms) != 0;
}

}  // namespace vx

// The page reads the saved progress through this (the browser test, a player's console): a JSON object of
// every stored key and its value, as the save editor lists them. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vx_saved_progress() {
    static std::string s_json;
    s_json = "{";
    bool first = true;
    for (const auto& [key, value] : vx::KeyValueStore::Main().All()) {
        if (!first) s_json += ',';
        first = false;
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
