/*
 * Checks that the committed sprite atlas is what the generator produces and that the game can use
 * it. The manifest beside the generator's sources says which sprites must exist, with their sizes
 * and borders; the tests look each one up through SpriteAtlas and inspect its pixels in the
 * texture. The fixture points the global asset store at the source assets for the length of each
 * test. A last test starts from the skin table instead and asks for the images its rows name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "TestPaths.h"
#include "data/SkinsConfig.h"
#include "platform/assets/AssetStore.h"
#include "platform/render/UiTexture.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact, which the PNG comparison needs. A file that cannot be opened
// gives an empty string.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

fs::path SpriteSources() {
    return fs::path(VX_TEST_DIR).parent_path() / "tools/sprites";
}

nlohmann::json Manifest() {
    // A missing manifest or a missing "sprites" key throws here, so the test that called it fails
    // instead of looping over nothing.
    return nlohmann::json::parse(Slurp(SpriteSources() / "sprites.json")).at("sprites");
}

/// The committed atlas, loaded through the game's own sprite table.
class GeneratedSprites : public ::testing::Test {
protected:
    void SetUp() override {
        _oldRoot = vx::AssetStore::Get().Root();
        vx::AssetStore::Get().SetRoot(VX_SOURCE_ASSET_DIR);
        // Cleared after the root has changed, so that sprites an earlier test left in the shared
        // atlas cannot answer for the committed ones.
        vx::SpriteAtlas::Get().Clear();
    }
    void TearDown() override {
        // Emptied again before the old root returns, so later tests do not find sprites from this
        // one. Sprite pointers from Find should not be kept beyond a test.
        vx::SpriteAtlas::Get().Clear();
        vx::AssetStore::Get().SetRoot(_oldRoot);
    }
    static const vx::Sprite* Find(const std::string& name) { return vx::SpriteAtlas::Get().Find(name); }

private:
    fs::path _oldRoot;
};

TEST_F(GeneratedSprites, TheGeneratorReproducesTheCommittedAtlas) {
    const vxtest::TempDir dir("vx_gensprites");
    const fs::path& out = dir.Path();
    const std::string cmd = std::string(VX_TOOL_DIR) + "/GenSprites " + SpriteSources().string() + " " +
                            out.string() + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const auto committed = fs::path(VX_SOURCE_ASSET_DIR) / "UI";
    // Both files are compared: the picture can stay the same while the table of positions changes,
    // and the other way round.
    for (const char* name : {"Atlas.json", "Atlas.png"})
        EXPECT_TRUE(Slurp(out / "UI" / name) == Slurp(committed / name))
            << name << " differs: run GenSprites";
}

/// Pixel (x, y) of the atlas (top-left origin) as RGBA.
const uint8_t* Pixel(const vx::UiTexture& t, int x, int y) {
    // Rows follow one another without padding, four bytes to a pixel: in a texture 256 wide, pixel
    // (3, 2) starts at byte (2 * 256 + 3) * 4 = 2060. Nothing checks the range here, so callers
    // must stay inside the texture.
    return &t.Pixels()[(static_cast<size_t>(y) * t.width + x) * 4];
}

TEST_F(GeneratedSprites, EveryListedSpriteIsFoundWithItsSizeBorderAndSomethingDrawn) {
    const nlohmann::json list = Manifest();
    ASSERT_GE(list.size(), 56u);
    for (const auto& e : list) {
        const std::string name = e.at("name");
        SCOPED_TRACE(name);
        const vx::Sprite* s = Find(name);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->texture, nullptr);
        EXPECT_EQ(s->size, glm::vec2(e.at("size").at(0).get<float>(), e.at("size").at(1).get<float>()));
        // A manifest entry without a border must load with a border of zero on all four sides.
        const glm::vec4 border = e.contains("border")
                                     ? glm::vec4(e["border"][0].get<float>(), e["border"][1].get<float>(),
                                                 e["border"][2].get<float>(), e["border"][3].get<float>())
                                     : glm::vec4(0.f);
        EXPECT_EQ(s->border, border);
        const vx::UiTexture& t = *s->texture;
        // Turns the texture coordinate back into a pixel. Adding 0.5 rounds to the nearest one: a
        // product of 41.9999 means 42, but a plain cast would give 41 and shift the whole
        // rectangle.
        const int x0 = static_cast<int>(s->uvMin.x * t.width + 0.5f),
                  y0 = static_cast<int>(s->uvMin.y * t.height + 0.5f);
        // Counts pixels with any alpha above zero, so even a faint sprite passes and only a fully
        // transparent one fails.
        int opaque = 0;
        for (int y = y0; y < y0 + static_cast<int>(s->size.y); ++y)
            for (int x = x0; x < x0 + static_cast<int>(s->size.x); ++x) opaque += Pixel(t, x, y)[3] > 0;
        EXPECT_GT(opaque, 0);
    }
}

TEST_F(GeneratedSprites, EachSpriteIsRingedByItsOwnEdgePixelsSoFilteringNeverBleeds) {
    for (const auto& e : Manifest()) {
        const std::string name = e.at("name");
        SCOPED_TRACE(name);
        const vx::Sprite* s = Find(name);
        ASSERT_NE(s, nullptr);
        const vx::UiTexture& t = *s->texture;
        const int x0 = static_cast<int>(s->uvMin.x * t.width + 0.5f),
                  y0 = static_cast<int>(s->uvMin.y * t.height + 0.5f);
        // The last column and row are inclusive: a sprite 10 wide at x0 = 2 ends at x1 = 11. The
        // clamp below relies on that.
        const int x1 = x0 + static_cast<int>(s->size.x) - 1, y1 = y0 + static_cast<int>(s->size.y) - 1;
        // These bounds come first because the loop reads two pixels beyond each side, and Pixel
        // would run outside the texture for a sprite too near its edge.
        ASSERT_GE(x0, 2);
        ASSERT_GE(y0, 2);
        ASSERT_LT(x1 + 2, t.width);
        ASSERT_LT(y1 + 2, t.height);
        // The two-pixel frame repeats the nearest edge pixel, colour and alpha alike.
        int wrong = 0;
        for (int y = y0 - 2; y <= y1 + 2; ++y)
            for (int x = x0 - 2; x <= x1 + 2; ++x) {
                // Skips the sprite's own pixels; only the frame around it is compared.
                if (x >= x0 && x <= x1 && y >= y0 && y <= y1) continue;
                // Clamping finds the nearest pixel of the sprite: beside an edge it is the one in
                // the same row or column, and in a corner of the frame the sprite's corner pixel.
                const uint8_t* edge = Pixel(t, std::clamp(x, x0, x1), std::clamp(y, y0, y1));
                wrong += !std::equal(edge, edge + 4, Pixel(t, x, y));
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(GeneratedSprites, EverySkinHasItsPortraitCardAndBar) {
    int skins = 0;
    for (const SkinsConfig& r : SkinsConfig::Dic()) {
        if (r.isPole) continue;
        ++skins;
        for (const char* suffix : {"", "_Bg", "_Bar"})
            EXPECT_NE(Find(r.imagePath + suffix), nullptr) << r.imagePath << suffix;
    }
    // Confirms that the loop really met the skins: with nine of them and three names each, 27
    // lookups were made. Adding a skin to the table means raising this number.
    EXPECT_EQ(skins, 9);
}

}  // namespace
