#include "platform/store/StoreFiles.h"

namespace vx {

namespace {
StoreFiles* s_used = nullptr;
}  // namespace

StoreFiles& StoreFiles::Get() {
    return s_used ? *s_used : BackendStoreFiles();
}

void StoreFiles::Use(StoreFiles* files) {
    s_used = files;
}

}  // namespace vx
