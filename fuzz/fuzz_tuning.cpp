// Tuning JSON: the same text read as each of the game's tuning assets (player, level colours, economy,
// common strings) and as the physics layer settings. Refused fields are logged and keep their defaults;
// anything else escaping the readers is a finding.
#include <cstddef>
#include <cstdint>

#include "data/GameSetting.h"
#include "fuzz/FuzzSupport.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"
#include "platform/physics/PhysicsLayers.h"
#include "race/LevelColorSetting.h"
#include "race/PlayerBaseSetting.h"
#include "services/CommonString.h"

namespace {
const char* const s_names[] = {"PlayerBaseSetting", "LevelColorSetting", "GameSetting", "CommonString"};
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxfuzz::StartInScratchAssets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = vxfuzz::Text(data, size);
    for (const char* name : s_names)
        vxfuzz::WriteFile(vxfuzz::Scratch() / "assets" / "Tuning" / (std::string(name) + ".json"), text);
    vx::AssetStore& store = vx::AssetStore::Get();
    PlayerBaseSetting player;
    store.LoadTuning(player);
    LevelColorSetting colors;
    if (store.LoadTuning(colors)) {
        try {
            (void)colors.RandomColor();
        } catch (const vx::ContentError&) {
        }
    }
    GameSetting economy;
    store.LoadTuning(economy);
    CommonString strings;
    store.LoadTuning(strings);
    try {
        vx::PhysicsLayers& layers = vx::PhysicsLayers::Get();
        layers.Load(vx::AssetJson::View(vx::AssetJson::Parse(text, "Tuning/PhysicsLayers.json")));
        (void)layers.NameToLayer("Default");
    } catch (const vx::ContentError&) {
    }
    return 0;
}
