#include "platform/store/StoreFiles.h"

namespace vx {
namespace {

// The desktop's disk: SQLite syncs the journal and the database itself when a save checkpoints them.
class DiskStoreFiles final : public StoreFiles {
public:
    bool MakeDir(const std::filesystem::path& dir) override {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        return std::filesystem::is_directory(dir, ec);
    }
    void Persist(const std::filesystem::path&) override {}
};

}  // namespace

StoreFiles& BackendStoreFiles() {
    static DiskStoreFiles files;
    return files;
}

}  // namespace vx
