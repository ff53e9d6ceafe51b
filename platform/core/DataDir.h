#pragma once
#include <filesystem>

namespace vx {

/// Default data folder, where saves and screenshots go without --data-dir: $XDG_DATA_HOME/vexalune or
/// ~/.local/share/vexalune (a "vexalune-data" folder in the working directory without either).
std::filesystem::path DefaultDataDir();

}  // namespace vx
