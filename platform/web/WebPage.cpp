#include "platform/web/WebPage.h"

#include <emscripten/emscripten.h>

#include <string>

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
    if (typeof navigator === "undefined" || !navigator.vibrate) return 0;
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
