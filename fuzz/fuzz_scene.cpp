// Scene JSON: "Scenes/Fuzz" in a copy of the shipped assets, built into the running scene with every
// creation step, one frame run, then the scene cleared. A content error is the one accepted failure.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Frame.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Timers.h"
#include "platform/tween/TweenManager.h"

namespace {
std::filesystem::path s_sceneFile;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxfuzz::Quiet();
    const std::filesystem::path root = vxfuzz::CopiedAssets(vx::AssetStore::Get().Root());
    vx::AssetStore::Get().SetRoot(root);
    s_sceneFile = root / "Scenes" / "Fuzz.json";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vxfuzz::WriteFile(s_sceneFile, vxfuzz::Text(data, size));
    vx::Random::Seed(1);
    try {
        vx::AssetStore::Get().BuildScene("Fuzz");
    } catch (const vx::ContentError&) {
    }
    // Callbacks catch their own errors: anything that leaves a frame is a finding.
    vx::Frame::Get().Run(1.0 / 60);
    vx::Engine::Get().Reset();
    vx::Timers::Get().Reset();
    vx::TweenManager::Get().KillAll();
    vx::Time::Reset();
    return 0;
}
