#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/AssetStore.h"
#include "tests/EngineFixture.h"
#include "tests/TempDir.h"

namespace vxtest {

/// A fresh scene with its own asset folder (`dir`, unique to the test and process), restored afterwards.
class AssetDirTest : public EngineTest {
protected:
    explicit AssetDirTest(const std::string& prefix) : dir(prefix) {}
    void SetUp() override {
        EngineTest::SetUp();
        oldRoot = vx::AssetStore::Get().Root();
        vx::AssetStore::Get().SetRoot(dir);
    }
    void TearDown() override {
        EngineTest::TearDown();
        vx::AssetStore::Get().SetRoot(oldRoot);
    }
    /// Writes `text` to the file at `rel` below the asset folder, making its folders.
    void WriteFile(const std::string& rel, const std::string& text) {
        const std::filesystem::path file = dir / rel;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    TempDir dir;
    std::filesystem::path oldRoot;
};

}  // namespace vxtest
