// The browser's store files: the data folder is in memory (emscripten's file system) and its files are
// kept in the page's IndexedDB by web/pre.js. A save hands them over at once; every other frame that
// wrote to them hands them over at its end (the render phase), so a tab closed after any write keeps it.
#include <emscripten/emscripten.h>

#include "platform/core/Frame.h"
#include "platform/store/StoreFiles.h"

namespace vx {
namespace {

// clang-format off
EM_JS(void, vx_store_persist, (), { if (Module.vxPersist) Module.vxPersist(); });
// clang-format on

class BrowserStoreFiles final : public StoreFiles {
public:
    BrowserStoreFiles() {
        Frame::Get().AddHook(FramePhase::Render, [] { vx_store_persist(); });
    }
    bool MakeDir(const std::filesystem::path& dir) override {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        return std::filesystem::is_directory(dir, ec);
    }
    // The changed files go to IndexedDB in a transaction started before this returns.
    void Persist(const std::filesystem::path&) override { vx_store_persist(); }
};

}  // namespace

StoreFiles& BackendStoreFiles() {
    static BrowserStoreFiles files;
    return files;
}

}  // namespace vx
