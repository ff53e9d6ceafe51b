/*
 * Reads JSON assets located through AssetStore. Load reports a missing or malformed file as a
 * ContentError, and LoadTuning wraps it for optional files, turning that error into a log entry
 * and false.
 */
#include "platform/assets/AssetJson.h"

#include <fstream>
#include <string>

#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"

namespace vx {

nlohmann::json AssetJson::Load(std::string_view path) {
    const std::filesystem::path file = AssetStore::Get().FileFor(path, ".json");
    std::ifstream in(file);
    if (!in) throw ContentError("missing asset \"" + std::string(path) + "\" (" + file.string() + ")");
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(file.string() + ": malformed JSON: " + e.what());
    }
}

// An absent file gives false silently, a broken one gives false with an error log. `out` keeps its
// old value in both cases, because Load throws before the assignment.
bool AssetJson::LoadTuning(std::string_view name, nlohmann::json& out) {
    const std::string path = "Tuning/" + std::string(name);
    if (!AssetStore::Get().Exists(path)) return false;
    try {
        out = Load(path);
        return true;
    } catch (const ContentError& e) {
        Log::Error("{}", e.what());
        return false;
    }
}

}  // namespace vx
