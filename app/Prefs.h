#pragma once
#include <string>
#include <vector>

namespace vx {

/// `vexalune prefs list|get KEY|set KEY VALUE|delete KEY` on the data folder; returns the exit code.
int RunPrefs(const std::string& dataDir, const std::vector<std::string>& args);

}  // namespace vx
