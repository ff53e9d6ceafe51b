// Material and mesh JSON: the same text read as a material and, from "Meshes/Fuzz" in a scratch asset
// folder, as a mesh (vertex lists or parts).
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxfuzz::StartInScratchAssets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = vxfuzz::Text(data, size);
    try {
        const nlohmann::json j = vx::AssetJson::Parse(text, "Materials/Fuzz.json");
        (void)vx::Material::FromJson(vx::AssetJson::View(j), "Materials/Fuzz");
    } catch (const vx::ContentError&) {
    }
    vxfuzz::WriteFile(vxfuzz::Scratch() / "assets" / "Meshes" / "Fuzz.json", text);
    vx::Mesh::ClearCache();
    try {
        (void)vx::Mesh::Load("Meshes/Fuzz");
    } catch (const vx::ContentError&) {
    }
    return 0;
}
