/*
 * Checks the layer table and collision matrix held by the one shared PhysicsLayers object. Some
 * tests read the shipped settings the fixture leaves loaded, others load inline JSON or point the
 * asset store at an empty folder, and the last steps a real scene. Because the table outlives each
 * test, the fixture's teardown resets it and loads the shipped assets again.
 */
#include <gtest/gtest.h>

#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"
#include "tests/TempDir.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace {

class PhysicsLayersTest : public vxtest::PhysicsTest {};

TEST_F(PhysicsLayersTest, ShippedSettingsNameTheLayersTheGameUses) {
    const vx::PhysicsLayers& l = vx::PhysicsLayers::Get();
    EXPECT_EQ(l.NameToLayer("Default"), 0);
    EXPECT_EQ(l.NameToLayer("DiscardedPole"), 8);
    EXPECT_EQ(l.NameToLayer("Render"), 10);
    EXPECT_EQ(l.LayerToName(9), "Racer");
    EXPECT_FALSE(l.Collide(8, 9));
    EXPECT_FALSE(l.Collide(8, 2));  // racers and dead bodies lie on NoRaycast in the shipped templates
    EXPECT_TRUE(l.Collide(8, 0));
    EXPECT_FALSE(l.Collide(10, 0));
    EXPECT_TRUE(l.Collide(10, 10));
    // Vault bars are seen by the rivals' look-ahead and touched by nothing.
    EXPECT_EQ(l.NameToLayer("Sight"), 3);
    // Streaming the layer number into the failure message tells which pair of the loop broke.
    for (int other : {0, 2, 3, 8, 9}) EXPECT_FALSE(l.Collide(3, other)) << other;
    EXPECT_EQ(l.GetMask({"Default", "Racer"}), (1u << 0) | (1u << 9));
    EXPECT_THROW(l.GetMask({"Nope"}), vx::ContentError);
}

TEST_F(PhysicsLayersTest, IgnoreThenCollideBuildTheMatrix) {
    vx::PhysicsLayers& l = vx::PhysicsLayers::Get();
    // The collide list is applied over the ignore list, so A meets itself although "*" had cut it
    // off from everything. Entries may be names or plain layer numbers, as [2, 2] shows.
    l.Load(vx::AssetJson::View(
        R"({"layers": ["Default", "A", "B"], "ignore": [["A", "*"], [2, 2]], "collide": [["A", "A"]]})"_json));
    EXPECT_TRUE(l.Collide(1, 1));
    EXPECT_FALSE(l.Collide(1, 0));
    EXPECT_FALSE(l.Collide(0, 1));
    // Layer 31 has no name here, yet "*" still covers it.
    EXPECT_FALSE(l.Collide(1, 31));
    EXPECT_FALSE(l.Collide(2, 2));
    EXPECT_TRUE(l.Collide(2, 0));
    EXPECT_EQ(l.NameToLayer("B"), 2);
    EXPECT_EQ(l.NameToLayer(""), -1);
}

TEST_F(PhysicsLayersTest, BrokenSettingsAreContentErrorsAndLeaveTheMatrixAlone) {
    vx::PhysicsLayers& l = vx::PhysicsLayers::Get();
    const char* broken[] = {
        R"({"ignore": [["Nope", "Default"]]})",
        R"({"ignore": [["Default"]]})",
        R"({"layers": ["A", "A"]})",
        R"({"ignore": [[40, 0]]})",
        R"([1, 2])",
    };
    for (const char* text : broken) {
        EXPECT_THROW(l.Load(vx::AssetJson::View(nlohmann::json::parse(text))), vx::ContentError) << text;
        EXPECT_FALSE(l.Collide(8, 9)) << text;  // the shipped settings are still in force
    }
}

TEST_F(PhysicsLayersTest, MissingSettingsAreAnErrorNamingTheirPath) {
    const vxtest::TempDir empty("vx_layers");
    // This is a copy, so changing the root below cannot alter it. Teardown loads the layers from
    // the store, so the shipped root must be back by then.
    const std::filesystem::path shipped = vx::AssetStore::Get().Root();
    vx::AssetStore::Get().SetRoot(empty.Path());
    const vx::LogCapture log;
    vx::PhysicsLayers::Get().LoadFromAssets();
    vx::AssetStore::Get().SetRoot(shipped);
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "Tuning/PhysicsLayers"), 1);
}

TEST_F(PhysicsLayersTest, AMatrixChangeTakesEffectForPairsAlreadyTouching) {
    Floor();
    vx::SceneObject* racer = Racer({0.f, 0.05f, 0.f});
    vxtest::ContactProbe* probe = Probe(racer);
    Steps(20);
    ASSERT_EQ(probe->Count("begin", "Plane"), 1);
    // Neither helper sets a layer, so floor and racer are both on layer 0. Switching that pair off
    // must end a contact that already exists, after which the racer falls through.
    vx::PhysicsLayers::Get().SetCollide(0, 0, false);
    Steps(30);
    EXPECT_EQ(probe->Count("end", "Plane"), 1);
    EXPECT_LT(racer->GetTransform()->Position().y, -0.5f);
}

}  // namespace
