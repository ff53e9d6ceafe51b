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
    explicit AssetDirTest(std::string prefix) : _prefix(std::move(prefix)) {}
    void SetUp() override {
        EngineTest::SetUp();
        oldRoot = vx::AssetStore::Get().Root();
        dir = UniqueTempDir(_prefix);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        vx::AssetStore::Get().SetRoot(dir);
    }
    void TearDown() override {
        EngineTest::TearDown();
        vx::AssetStore::Get().SetRoot(oldRoot);
        std::filesystem::remove_all(dir);
    }
    /// Writes `text` to the file at `rel` below the asset folder, making its folders.
    void WriteFile(const std::string& rel, const std::string& text) {
        const std::filesystem::path file = dir / rel;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    std::filesystem::path dir;
    std::filesystem::path oldRoot;

private:
    std::string _prefix;
};

}  // namespace vxtest
