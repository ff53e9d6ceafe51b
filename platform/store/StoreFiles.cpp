/*
 * Chooses between backend and replacement on every Get, so a swap shows at the next call.
 */
#include "platform/store/StoreFiles.h"

#include "platform/core/Contract.h"

namespace vx {

namespace {
// Not owned; must outlive its use here.
StoreFiles* s_used = nullptr;
}  // namespace

StoreFiles& StoreFiles::Get() {
    VX_ASSERT(OnMainThread());
    return s_used ? *s_used : BackendStoreFiles();
}

void StoreFiles::Use(StoreFiles* files) {
    s_used = files;
}

}  // namespace vx
