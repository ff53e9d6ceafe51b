#include "app/Prefs.h"

#include <iostream>

namespace vx {

int RunPrefs(const std::string& /*dataDir*/, const std::vector<std::string>& /*args*/) {
    std::cerr << "vexalune: the save editor is not available in this build\n";
    return 2;
}

}  // namespace vx
