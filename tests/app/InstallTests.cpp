// The installed game runs from its prefix, with its assets there and its saves in the XDG data folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/ProcessRun.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(Install, TheInstalledGameRunsFromItsPrefixAndSavesInTheXdgDataFolder) {
    vxtest::TempDir dir("vx_install");
    const fs::path prefix = dir / "prefix";
    const vxtest::ProcessRun install = vxtest::RunCommand("cmake --install '" + std::string(VX_TOOL_DIR) +
                                                          "' --prefix '" + prefix.string() + "' 2>&1");
    ASSERT_EQ(install.code, 0) << install.out;
    for (const char* f :
         {"bin/vexalune", "share/vexalune/assets/Scenes/Boot.json",
          "share/vexalune/assets/Fonts/Comfortaa-Bold.ttf", "share/applications/vexalune.desktop",
          "share/icons/hicolor/scalable/apps/vexalune.svg"})
        EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;

    // Away from the checkout: no asset override, another working folder, a home of its own.
    const std::string run = "cd '" + dir.Path().string() + "' && env -u VX_ASSET_DIR HOME='" +
                            (dir / "home").string() + "' XDG_DATA_HOME='" + (dir / "xdg").string() + "' '" +
                            (prefix / "bin/vexalune").string() + "' --headless --seconds 2 2>&1";
    const vxtest::ProcessRun ok = vxtest::RunCommand(run);
    EXPECT_EQ(ok.code, 0) << ok.out;
    EXPECT_FALSE(fs::is_empty(dir / "xdg" / "vexalune")) << "the save belongs in the XDG data folder";

    // The assets it reads are the installed ones: without its installed boot scene it cannot start.
    fs::remove(prefix / "share/vexalune/assets/Scenes/Boot.json");
    const vxtest::ProcessRun broken = vxtest::RunCommand(run);
    EXPECT_EQ(broken.code, 1) << broken.out;
    EXPECT_NE(broken.out.find((prefix / "share/vexalune/assets").string()), std::string::npos) << broken.out;
}

}  // namespace
