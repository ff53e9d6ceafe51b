/*
 * Runs the sprite atlas against a PNG and a JSON header written to disk for each test. Find loads
 * the header and hands out sprites, while the image itself is decoded later, when Pixels is first
 * called. The atlas is a singleton, so the fixture clears it around every test, and a test that
 * spoils the PNG does so before its first Find.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/UiTexture.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "tests/AssetDirFixture.h"

namespace {

namespace fs = std::filesystem;

// A 4 x 2 atlas with one sprite on its right half.
class SpriteAtlasTest : public vxtest::AssetDirTest {
protected:
    SpriteAtlasTest() : AssetDirTest("vx_atlas") {}
    void SetUp() override {
        AssetDirTest::SetUp();
        vx::SpriteAtlas::Get().Clear();
        // The 32 bytes run from 0 to 31 * 7 = 217, so none wraps and each is different, which
        // makes a swapped or shifted byte show up.
        for (int i = 0; i < 4 * 2 * 4; ++i) pixels.push_back(static_cast<uint8_t>(i * 7));
        fs::create_directories(dir / "UI");
        // The last argument is the row stride: 4 pixels of 4 bytes are 16.
        ASSERT_NE(stbi_write_png((dir / "UI/Atlas.png").string().c_str(), 4, 2, 4, pixels.data(), 16), 0);
        // Starting at x 2 with width 2 in a 4 pixel wide atlas gives u from 2 / 4 = 0.5 to 4 / 4 =
        // 1.
        WriteFile("UI/Atlas.json", R"({"sprites": {"Right": {"rect": [2, 0, 2, 2]}}})");
    }
    void TearDown() override {
        vx::SpriteAtlas::Get().Clear();
        AssetDirTest::TearDown();
    }
    std::vector<uint8_t> pixels;
};

TEST_F(SpriteAtlasTest, SpritesComeFromTheHeaderAndPixelsAreDecodedOnFirstUse) {
    const vx::Sprite* s = vx::SpriteAtlas::Get().Find("Right");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->uvMin, glm::vec2(0.5f, 0.f));
    EXPECT_EQ(s->uvMax, glm::vec2(1.f, 1.f));
    const vx::UiTexture& t = *s->texture;
    EXPECT_EQ(t.width, 4);
    EXPECT_EQ(t.height, 2);
    EXPECT_TRUE(t.pixels.empty()) << "nothing drew yet, so nothing was decoded";
    EXPECT_EQ(t.Pixels(), pixels);
    EXPECT_EQ(t.Pixels(), pixels) << "a second read sees the same pixels";
}

TEST_F(SpriteAtlasTest, ABrokenAtlasBodyIsLoggedWhenDrawnAndLeavesTheSpritesBlank) {
    // The header stays readable, the image data after it is cut off.
    const fs::path png = dir / "UI/Atlas.png";
    // The PNG signature (8 bytes) and its IHDR chunk (25) end at byte 33, so 40 keeps the size
    // readable.
    fs::resize_file(png, 40);
    const vx::Sprite* s = vx::SpriteAtlas::Get().Find("Right");
    ASSERT_NE(s, nullptr);
    // Capturing starts after Find, so the one error counted comes from Pixels.
    vx::LogCapture log;
    EXPECT_TRUE(s->texture->Pixels().empty());
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "UI atlas"), 1);
}

TEST_F(SpriteAtlasTest, AMissingAtlasIsLoggedAtLoadAndFindsNoSprite) {
    fs::remove(dir / "UI/Atlas.png");
    vx::LogCapture log;
    EXPECT_EQ(vx::SpriteAtlas::Get().Find("Right"), nullptr);
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "missing or unreadable texture \"UI/Atlas\""), 1);
}

}  // namespace
