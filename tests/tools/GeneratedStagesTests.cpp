#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "race/Handrail.h"
#include "tests/FileBytes.h"
#include "tests/ProcessRun.h"
#include "tests/TempDir.h"
#include "tests/race/RaceFixture.h"

namespace {

TEST(GeneratedStages, TheGeneratorReproducesTheCommittedStages) {
    const vxtest::TempDir out("vx_genstages");
    const std::string cmd = std::string(VX_TOOL_DIR) + "/GenStages " + out.string() + " > /dev/null";
    ASSERT_EQ(vxtest::RunCommand(cmd).code, 0);
    const auto committed = std::filesystem::path(VX_SOURCE_ASSET_DIR) / "Prefabs/Stage";
    for (int n = 1; n <= 50; ++n) {
        const std::string name = "Stage_" + std::to_string(1000 + n) + ".json";
        ASSERT_EQ(vxtest::ReadBytes(out / "Prefabs/Stage" / name), vxtest::ReadBytes(committed / name))
            << name << " differs: run GenStages";
    }
}

// The game parses a stage at every race start: the files carry no spaces or line breaks, and each number is
// written in the fewest digits that read back as the same float.
TEST(GeneratedStages, TheCommittedStagesAreCompact) {
    using FloatJson =
        nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;
    for (int n = 1; n <= 50; ++n) {
        const std::string name = "Stage_" + std::to_string(1000 + n) + ".json";
        const std::string bytes =
            vxtest::ReadBytes(std::filesystem::path(VX_SOURCE_ASSET_DIR) / "Prefabs/Stage" / name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes, FloatJson::parse(bytes).dump() + "\n") << name;
    }
}

TEST(GeneratedStages, EveryStageHasItsMarkersAndGrowsWithTheLevel) {
    float previous = 0;
    for (int n = 1; n <= 50; ++n) {
        const auto file = std::filesystem::path(VX_SOURCE_ASSET_DIR) /
                          ("Prefabs/Stage/Stage_" + std::to_string(1000 + n) + ".json");
        std::ifstream in(file);
        const nlohmann::json j = nlohmann::json::parse(in);
        std::map<std::string, nlohmann::json> kids;
        for (const auto& c : j["children"]) kids[c["name"]] = c;
        ASSERT_TRUE(kids.count("roads_finish")) << n;
        ASSERT_TRUE(kids.count("Roads")) << n;
        ASSERT_TRUE(kids.count("Horizon_ground")) << n;
        const auto& start = kids["Start"]["children"][0];
        EXPECT_EQ(start["tag"], "StartPoint");
        EXPECT_EQ(start["children"].size(), 4u);
        const auto& finish = kids["roads_finish"];
        EXPECT_EQ(finish["children"][0]["tag"], "Success");
        const float length = finish["position"][2].get<float>();
        EXPECT_GT(length, previous) << n;
        previous = length;
        // Every gap between ground segments stays short and leaves ground ten units behind it, so that
        // a racer revived ten units back lands on the road.
        float lastEnd = -1e9f, lastTop = 0;
        for (const auto& g : kids["Roads"]["children"]) {
            const float z = g["position"][2].get<float>();
            const float top = g["position"][1].get<float>() + 0.5f;
            float len = 0;
            for (const auto& c : g["components"])
                if (c["type"] == "BoxCollider") len = c["size"][2].get<float>();
            // A drop in height is a slide down a ramp, not a gap.
            if (lastEnd > -1e8f && top == lastTop) {
                EXPECT_LE(z - len / 2 - lastEnd, 5.01f) << n;
                EXPECT_GE(len, 10.f) << n;
            }
            lastEnd = z + len / 2;
            lastTop = top;
        }
    }
}

/// The shipped stages in a running world, one at a time.
class ShippedStageTest : public vxtest::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        vx::AssetStore::Get().SetRoot(VX_SOURCE_ASSET_DIR);
    }
    vx::SceneObject* Load(int n) {
        const auto& t = vx::AssetStore::Get().LoadTemplate("Prefabs/Stage/Stage_" + std::to_string(1000 + n));
        vx::SceneObject* stage = vx::Engine::Get().Instantiate(t);
        Step();
        vx::PhysicsWorld::Get().Step();
        return stage;
    }
};

/// Where the racers of slots 0 to 3 run, and half the width of a racer.
constexpr float PlayerLane = -0.8f;
constexpr float RivalLanes[] = {0.8f, -2.4f, 2.4f};
constexpr float RacerHalfWidth = 0.35f;

TEST_F(ShippedStageTest, RivalsSeeEveryBarAndThePlayerMeetsOnlyItsOwnPickup) {
    const uint32_t pickupsOnly = 1u << vx::PhysicsLayers::NoRaycastLayer;
    int bars = 0;
    for (int n = 1; n <= 50; ++n) {
        SCOPED_TRACE(n);
        vx::SceneObject* stage = Load(n);
        std::vector<Handrail*> handrails;
        stage->GetComponentsInChildren(handrails);
        ASSERT_FALSE(handrails.empty());
        for (Handrail* h : handrails) {
            ++bars;
            const glm::vec3 bar = h->GetTransform()->Position();
            // A rival's look-ahead, 1.5 units above the road, finds the bar itself from the clear run-up
            // before the pickups: the pickups in front of it do not hide it.
            for (float lane : RivalLanes)
                for (float dx : {-RacerHalfWidth, 0.f, RacerHalfWidth}) {
                    const auto hit = vx::PhysicsWorld::Get().Raycast({lane + dx, bar.y + 1.5f, bar.z - 27.f},
                                                                     {0, 0, 1}, 60.f);
                    ASSERT_TRUE(hit) << lane + dx;
                    EXPECT_EQ(hit->object.Get(), h->Object()) << lane + dx;
                    EXPECT_TRUE(hit->object->CompareTag("Handrail"));
                }
            // The player's racer runs into its own pickup and no other; the rivals' pickups stay out of
            // its lane.
            vx::Transform* own = h->stickList.at(0).Get();
            EXPECT_EQ(own->Object()->Name(), "Stick1");
            for (float dx : {-RacerHalfWidth, 0.f, RacerHalfWidth})
                for (float up : {0.2f, 1.2f}) {
                    const glm::vec3 from{PlayerLane + dx, bar.y + up, bar.z - 30.f};
                    const auto first = vx::PhysicsWorld::Get().Raycast(from, {0, 0, 1}, 30.f, pickupsOnly);
                    ASSERT_TRUE(first) << dx;
                    EXPECT_EQ(first->object.Get(), own->Object()) << dx;
                    const glm::vec3 past{from.x, from.y, first->point.z + 0.5f};
                    EXPECT_FALSE(vx::PhysicsWorld::Get().Raycast(past, {0, 0, 1}, 30.f, pickupsOnly)) << dx;
                }
            // Every other pickup stands where a rival runs.
            for (size_t k = 1; k < h->stickList.size(); ++k) {
                vx::SceneObject* stick = h->stickList[k]->Object();
                bool reached = false;
                for (float lane : RivalLanes) {
                    const auto hit = vx::PhysicsWorld::Get().Raycast({lane, bar.y + 1.2f, bar.z - 30.f},
                                                                     {0, 0, 1}, 30.f, pickupsOnly);
                    reached |= hit && hit->object.Get() == stick;
                }
                EXPECT_TRUE(reached) << stick->Name();
            }
        }
        vx::Engine::Get().Destroy(stage);
        Step();
    }
    EXPECT_GE(bars, 50);
}

}  // namespace
