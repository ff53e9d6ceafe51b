/*
 * Fails when a control that takes taps in a UI window template has no click sound, by walking each
 * template's JSON tree and collecting the paths of the silent ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestPaths.h"

namespace {

namespace fs = std::filesystem;

// Paths of the objects in a window template that take taps (a button, or a toggle the player can change)
// but carry no click sound.
void SilentControls(const nlohmann::json& o, const std::string& path, std::vector<std::string>& out) {
    const std::string here = path + "/" + o.value("name", "?");
    bool taps = false, clicks = false;
    for (const nlohmann::json& c : o.value("components", nlohmann::json::array())) {
        const std::string type = c.value("type", "");
        // A missing "interactable" counts as true, so only a control explicitly switched off is
        // let through without a sound.
        if ((type == "Button" || type == "Toggle") && c.value("interactable", true)) taps = true;
        if (type == "ButtonSoundEffect") clicks = true;
    }
    // Decided after the whole component list is read, so the sound may stand before or after the
    // button.
    if (taps && !clicks) out.push_back(here);
    for (const nlohmann::json& child : o.value("children", nlohmann::json::array()))
        SilentControls(child, here, out);
}

TEST(ButtonSounds, EveryButtonAndToggleOfEveryWindowClicks) {
    int windows = 0;
    std::vector<std::string> silent;
    for (const auto& e : fs::directory_iterator(fs::path(VX_SOURCE_ASSET_DIR) / "UI" / "Prefab")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        SilentControls(nlohmann::json::parse(in), e.path().stem().string(), silent);
        ++windows;
    }
    // Without a minimum count, a folder with no templates would leave the list empty and pass.
    EXPECT_GE(windows, 8);
    EXPECT_EQ(silent, std::vector<std::string>{});
}

}  // namespace
