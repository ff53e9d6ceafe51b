#include "race/LevelColorSetting.h"

#include <nlohmann/json.hpp>

#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

void ThrowPaletteIndex(const char* name, int i, size_t count) {
    throw vx::ContentError("LevelColorSetting." + std::string(name) + " has no entry " + std::to_string(i) + " (" +
                           std::to_string(count) + " entries)");
}

namespace {

glm::vec4 ReadColor(const nlohmann::json& j) {
    if (!j.is_array() || j.size() < 3) throw vx::ContentError("LevelColorSetting: a colour is [r, g, b, a]");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.f};
}

std::vector<glm::vec4> ReadColors(const nlohmann::json& j, const char* name) {
    std::vector<glm::vec4> out;
    if (!j.contains(name)) return out;
    for (const auto& c : j[name]) out.push_back(ReadColor(c));
    return out;
}

}  // namespace

LevelColorSetting& LevelColorSetting::inst() {
    if (_inst) return *_inst;
    _inst = std::make_unique<LevelColorSetting>();
    nlohmann::json j;
    if (!vx::AssetStore::Get().LoadTuning("LevelColorSetting", j)) return *_inst;
    try {
        _inst->RoadColorList = ReadColors(j, "RoadColorList");
        _inst->FogColorList = ReadColors(j, "FogColorList");
        _inst->PlayerColorList = ReadColors(j, "PlayerColorList");
        if (j.contains("SkyColorList"))
            for (const auto& s : j["SkyColorList"])
                _inst->SkyColorList.push_back({ReadColor(s.at("TopColor")), ReadColor(s.at("BottomColor"))});
    } catch (const std::exception& e) {
        vx::Log::Error("LevelColorSetting: {}", e.what());
    }
    return *_inst;
}

void LevelColorSetting::ResetForTests() { _inst.reset(); }

glm::vec4 LevelColorSetting::RandomColor() const {
    const int n = static_cast<int>(PlayerColorList.size());
    const glm::vec4& a = At(PlayerColorList, vx::Random::Range(0, n), "PlayerColorList");
    const glm::vec4& b = At(PlayerColorList, vx::Random::Range(0, n), "PlayerColorList");
    const float t = vx::Random::Range(0.f, 1.f);
    return a + (b - a) * t;
}
