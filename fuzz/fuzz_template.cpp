// Template JSON: the asset store's parse, tree build (nested templates come from the shipped assets) and the
// detached copy a nested template makes. Anything but a content error is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxfuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const nlohmann::json j = vx::AssetJson::Parse(vxfuzz::Text(data, size), "Prefabs/Fuzz.json");
        std::unique_ptr<vx::SceneObject> tree =
            vx::AssetStore::Get().BuildTree(vx::AssetJson::View(j), "Prefabs/Fuzz.json");
        std::unique_ptr<vx::SceneObject> copy = vx::Engine::Get().CloneDetached(*tree);
    } catch (const vx::ContentError&) {
    }
    return 0;
}
