/*
 * Picks the data folder from the environment; an empty variable counts as unset, and the folder
 * itself is not created.
 */
#include "platform/core/DataDir.h"

#include <cstdlib>

namespace vx {

std::filesystem::path DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "vexalune";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".local/share/vexalune";
    return std::filesystem::current_path() / "vexalune-data";
}

}  // namespace vx
