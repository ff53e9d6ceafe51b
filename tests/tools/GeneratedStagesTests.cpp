#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "tests/FileBytes.h"
#include "tests/ProcessRun.h"
#include "tests/TempDir.h"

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

}  // namespace
