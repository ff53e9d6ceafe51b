#include <string>

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "race/SceneryTint.h"
#include "tests/race/RaceFixture.h"

namespace {

/// Scenery pieces on a stage, each in a material of its own, coloured from the level's palette.
class SceneryTintTest : public vxtest::RaceTest {
protected:
    static std::string Piece(const std::string& name, const std::string& source, float blend) {
        return R"({"name":")" + name + R"(","position":[20,0,10],"components":[
            {"type":"MeshFilter","shape":"Sphere"},{"type":"MeshRenderer","material":"Materials/)" +
               name + R"("},{"type":"SceneryTint","source":")" + source + R"(","blend":)" +
               std::to_string(blend) + "}]}";
    }
    glm::vec4 Colour(GameStage* stage, const char* name) {
        return stage->Object()->Child(name)->GetComponent<vx::Renderer>()->SharedMaterial()->GetColor();
    }
};

TEST_F(SceneryTintTest, PiecesTakeTheirLevelsPaletteEntryBlendedFromWhite) {
    struct Case {
        int level;
        glm::vec4 road, fog, top;
    };
    // The test palette: level 1 uses entries 2 (road green, fog grey 0.5, sky top dark blue), level 4
    // entries 3 (road blue, fog 0.6).
    for (const Case& c : {Case{1, {0.5f, 1, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.75f, 1}},
                          Case{4, {0.5f, 0.5f, 1, 1}, {0.6f, 0.6f, 0.6f, 1}, {0.5f, 0.5f, 1, 1}}}) {
        SCOPED_TRACE(c.level);
        UserData::latelyLevel(c.level);
        const std::string key = std::to_string(1000 + c.level);
        for (const char* m : {"Land", "Cloud", "Glow"})
            Write(std::string("Materials/") + m + ".json", R"({"shader":"Standard","color":[1,1,1,1]})");
        WriteStage(key, 1,
                   Piece("Land", "Road", 0.5f) + "," + Piece("Cloud", "Fog", 1.f) + "," +
                       Piece("Glow", "SkyTop", 0.5f));
        GameStage* stage = MakeStage();
        Step();
        EXPECT_EQ(Colour(stage, "Land"), c.road);
        EXPECT_EQ(Colour(stage, "Cloud"), c.fog);
        EXPECT_EQ(Colour(stage, "Glow"), c.top);
        GameStage::DestroyStage();
        Step();
    }
}

// A piece naming no palette entry is a content error: logged with its path, its material left as it was,
// and the race goes on.
TEST_F(SceneryTintTest, AnUnknownPaletteEntryLeavesThePieceAsItWas) {
    Write("Materials/Sea.json", R"({"shader":"Standard","color":[1,1,1,1]})");
    WriteStage("1001", 1, Piece("Sea", "Ocean", 0.5f));
    GameStage* stage = MakeStage();
    Step();
    EXPECT_EQ(Colour(stage, "Sea"), glm::vec4(1.f));
    stage->StartGame();
    Run(1.0);
    EXPECT_EQ(Racer(stage, 0).bodyState(), BodyState::Run);
}

}  // namespace
