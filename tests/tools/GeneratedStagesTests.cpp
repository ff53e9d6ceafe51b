#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/TweenAnimation.h"
#include "race/Handrail.h"
#include "race/SceneryTint.h"
#include "tests/FileBytes.h"
#include "tests/ProcessRun.h"
#include "tests/TempDir.h"
#include "tests/TraceReader.h"
#include "tests/race/RaceFixture.h"
#include "track/RealTimeParticle.h"
#include "track/RotateUV.h"
#include "track/TweenTrigger.h"

namespace {

TEST(GeneratedStages, TheGeneratorReproducesTheCommittedStages) {
    const vxtest::TempDir out("vx_genstages");
    const std::string cmd = std::string(VX_TOOL_DIR) + "/GenStages " + out.string() + " > /dev/null";
    ASSERT_EQ(vxtest::RunCommand(cmd).code, 0);
    int files = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(out.Path())) {
        if (!f.is_regular_file()) continue;
        const auto rel = std::filesystem::relative(f.path(), out.Path());
        const auto committed = std::filesystem::path(VX_SOURCE_ASSET_DIR) / rel;
        ASSERT_EQ(vxtest::ReadBytes(f.path()), vxtest::ReadBytes(committed))
            << rel << " differs: run GenStages";
        ++files;
    }
    // The stages, the scenery pieces, the two gates and the pinwheel texture.
    EXPECT_GE(files, 50 + 8 + 2 + 1);
    // No piece is left over from an older generator.
    for (const char* dir : {"Prefabs/Stage", "Prefabs/Scenery"})
        for (const auto& f :
             std::filesystem::directory_iterator(std::filesystem::path(VX_SOURCE_ASSET_DIR) / dir))
            EXPECT_TRUE(std::filesystem::exists(out / dir / f.path().filename()))
                << f.path() << " is not generated";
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
    // Carries the finish distance from one stage to the next. Starting at zero also requires the
    // first finish to lie ahead of the origin.
    float previous = 0;
    for (int n = 1; n <= 50; ++n) {
        const auto file = std::filesystem::path(VX_SOURCE_ASSET_DIR) /
                          ("Prefabs/Stage/Stage_" + std::to_string(1000 + n) + ".json");
        std::ifstream in(file);
        const nlohmann::json j = nlohmann::json::parse(in);
        std::map<std::string, nlohmann::json> kids;
        // Indexing the children by name makes the checks independent of their order; of two
        // children with the same name the later one would be kept.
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
        // The segments have to be listed in driving order, because each is compared only with the
        // one before it. The huge negative start value marks that there is none yet.
        for (const auto& g : kids["Roads"]["children"]) {
            const float z = g["position"][2].get<float>();
            const float top = g["position"][1].get<float>() + 0.5f;
            float len = 0;
            for (const auto& c : g["components"])
                if (c["type"] == "BoxCollider") len = c["size"][2].get<float>();
            // A drop in height is a slide down a ramp, not a gap.
            if (lastEnd > -1e8f && top == lastTop) {
                // Positions are segment centres. If the last segment ended at 40 and this one is
                // centred at 55 with length 20, it begins at 45 and the gap is 5. The extra 0.01
                // absorbs float rounding.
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

constexpr float Lanes[] = {PlayerLane, RivalLanes[0], RivalLanes[1], RivalLanes[2]};

/// The first pickup a racer running in `lane` meets before the bar at `bar`, the same across its width and
/// at every height; none when they differ. The racer takes no second one in that lane.
vx::SceneObject* PickupOfLane(float lane, const glm::vec3& bar) {
    const uint32_t pickupsOnly = 1u << vx::PhysicsLayers::NoRaycastLayer;
    vx::SceneObject* found = nullptr;
    for (float dx : {-RacerHalfWidth, 0.f, RacerHalfWidth})
        for (float up : {0.2f, 1.2f}) {
            const glm::vec3 from{lane + dx, bar.y + up, bar.z - 30.f};
            const auto first = vx::PhysicsWorld::Get().Raycast(from, {0, 0, 1}, 30.f, pickupsOnly);
            if (!first || (found && found != first->object.Get())) return nullptr;
            found = first->object.Get();
            const glm::vec3 past{from.x, from.y, first->point.z + 0.5f};
            if (vx::PhysicsWorld::Get().Raycast(past, {0, 0, 1}, 30.f, pickupsOnly)) return nullptr;
        }
    return found;
}

TEST_F(ShippedStageTest, EveryBarHasAPoleForEveryLaneAndRivalsSeeIt) {
    int bars = 0;
    for (int n = 1; n <= 50; ++n) {
        SCOPED_TRACE(n);
        vx::SceneObject* stage = Load(n);
        std::vector<Handrail*> handrails;
        stage->GetComponentsInChildren(handrails);
        ASSERT_FALSE(handrails.empty());
        for (Handrail* h : handrails) {
            // The half carrying the player's pickup speaks for the whole bar.
            if (h->stickList.empty() || h->stickList[0]->Object()->Name() != "Stick1") continue;
            ++bars;
            const glm::vec3 bar = h->GetTransform()->Position();
            // A rival's look-ahead, 1.5 units above the road, finds a half of this bar from the clear run-up
            // before the pickups: the pickups in front of it do not hide it.
            for (float lane : RivalLanes)
                for (float dx : {-RacerHalfWidth, 0.f, RacerHalfWidth}) {
                    const auto hit = vx::PhysicsWorld::Get().Raycast({lane + dx, bar.y + 1.5f, bar.z - 27.f},
                                                                     {0, 0, 1}, 60.f);
                    ASSERT_TRUE(hit) << lane + dx;
                    EXPECT_TRUE(hit->object->CompareTag("Handrail"));
                    EXPECT_TRUE(hit->object->GetComponent<Handrail>());
                    EXPECT_NEAR(hit->object->GetTransform()->Position().z, bar.z, 1e-3f);
                }
            // Every lane meets a pickup of its own: the player's lane the bar's first, which shows the
            // player's pole.
            std::vector<vx::SceneObject*> seen;
            for (float lane : Lanes) {
                vx::SceneObject* own = PickupOfLane(lane, bar);
                ASSERT_NE(own, nullptr) << "lane " << lane;
                EXPECT_EQ(std::count(seen.begin(), seen.end(), own), 0) << "lane " << lane;
                seen.push_back(own);
            }
            EXPECT_EQ(seen[0], h->stickList[0]->Object());
        }
        vx::Engine::Get().Destroy(stage);
        Step();
    }
    EXPECT_GE(bars, 50);
}

// A rival stops jumping once its look-ahead (60 units) sees a bar. Nothing it would have to jump may stand
// there: the road runs on unbroken, and no hazard, low or tall, lies in any lane.
TEST_F(ShippedStageTest, NothingToJumpStandsInARivalsLookAheadBeforeABar) {
    for (int n = 1; n <= 50; ++n) {
        SCOPED_TRACE(n);
        vx::SceneObject* stage = Load(n);
        std::vector<Handrail*> handrails;
        stage->GetComponentsInChildren(handrails);
        for (Handrail* h : handrails) {
            const glm::vec3 bar = h->GetTransform()->Position();
            for (float lane : Lanes) {
                for (float up : {0.3f, 0.8f, 1.3f}) {
                    const auto hit =
                        vx::PhysicsWorld::Get().Raycast({lane, bar.y + up, bar.z - 62.f}, {0, 0, 1}, 62.f);
                    ASSERT_TRUE(hit) << "lane " << lane << " at " << up;
                    EXPECT_TRUE(hit->object->CompareTag("Handrail"))
                        << hit->object->Path() << " at z " << hit->point.z << ", lane " << lane;
                }
                for (float z = bar.z - 62.f; z < bar.z; z += 0.5f) {
                    const auto down =
                        vx::PhysicsWorld::Get().Raycast({lane, bar.y + 0.5f, z}, {0, -1, 0}, 1.f);
                    ASSERT_TRUE(down && down->object->CompareTag("Plane")) << "no road at z " << z;
                }
            }
        }
        vx::Engine::Get().Destroy(stage);
        Step();
    }
}

/// Colliders in the subtree of `o` (the object itself included), as "path (trigger)" lines.
void CollidersUnder(vx::SceneObject* o, std::vector<std::string>& out) {
    std::vector<vx::Collider*> found;
    o->GetComponentsInChildren(found);
    for (vx::Collider* c : found) out.push_back(c->Object()->Path() + (c->IsTrigger() ? " (trigger)" : ""));
}

// Around every track stands a world: scenery on both sides, clear of the road and without colliders, that
// changes with the level's mood; a start and a finish gate that nothing collides with, except the tape
// across the start line, a trigger that the first racer breaks once; and at the finish a turning texture
// and sparkles that keep moving through the tutorial's pause.
TEST_F(ShippedStageTest, EveryStageStandsInAWorldWithoutCollidersAroundTheTrack) {
    std::set<std::set<std::string>> moods;
    for (int n = 1; n <= 50; ++n) {
        SCOPED_TRACE(n);
        vx::SceneObject* stage = Load(n);
        vx::SceneObject* scenery = stage->Child("Scenery");
        ASSERT_NE(scenery, nullptr);
        int left = 0, right = 0;
        std::set<std::string> kinds;
        for (const auto& piece : scenery->Children()) {
            EXPECT_NE(piece->GetComponent<SceneryTint>(), nullptr) << piece->Name();
            const float x = piece->GetTransform()->Position().x;
            EXPECT_GE(std::abs(x), 9.f) << piece->Name();
            (x < 0 ? left : right) += 1;
            kinds.insert(piece->Name().substr(0, piece->Name().find('_')));
        }
        EXPECT_GE(left, 8);
        EXPECT_GE(right, 8);
        moods.insert(kinds);
        std::vector<std::string> colliders;
        CollidersUnder(scenery, colliders);
        vx::SceneObject* start = stage->Child("StartGate");
        ASSERT_NE(start, nullptr);
        CollidersUnder(start, colliders);
        vx::SceneObject* gate = stage->Child("roads_finish")->Child("Gate");
        ASSERT_NE(gate, nullptr);
        CollidersUnder(gate, colliders);
        EXPECT_EQ(colliders, std::vector<std::string>{"Stage_" + std::to_string(1000 + n) +
                                                      "/StartGate/StartTape (trigger)"});
        // The tape plays once: its movement is not started by itself and switches its trigger off.
        vx::SceneObject* tape = start->Child("StartTape");
        ASSERT_NE(tape->GetComponent<TweenTrigger>(), nullptr);
        const auto* snap = tape->GetComponent<vx::TweenAnimation>();
        ASSERT_NE(snap, nullptr);
        EXPECT_FALSE(snap->autoPlay);
        EXPECT_TRUE(snap->autoKill);
        std::vector<RotateUV*> turning;
        gate->GetComponentsInChildren(turning);
        EXPECT_EQ(turning.size(), 2u);
        std::vector<RealTimeParticle*> sparkles;
        gate->GetComponentsInChildren(sparkles);
        EXPECT_EQ(sparkles.size(), 2u);
        vx::Engine::Get().Destroy(stage);
        Step();
    }
    EXPECT_GE(moods.size(), 4u) << "the scenery is the same everywhere";
}

// Every shipped stage raced by the bot against three rivals (the tutorial done, so that the first level has
// rivals too): no racer stays stuck at one place, and every race ends.
TEST(GeneratedStages, EveryStageIsRacedThroughWithNoRacerStuck) {
    const vxtest::TempDir dir("vx_stageplay");
    const std::string game = "'" + std::string(VX_EXE) + "' --data-dir '" + dir.string() + "' ";
    ASSERT_EQ(vxtest::RunCommand(game + "prefs set Tutorials 1 > /dev/null").code, 0);
    const auto trace = dir / "t.jsonl";
    ASSERT_EQ(vxtest::RunCommand(
                  game + "--headless --autoplay --races 50 --seconds 20000 --seed 5 --trace-every 15 " +
                  "--trace '" + trace.string() + "' > /dev/null 2>&1")
                  .code,
              0);
    // Stuck: within this many units of z for longer than this many seconds. A rival knocked back by a
    // bumper a few times, or dying and coming back, moves on well within it.
    constexpr double Reach = 3.0, Longest = 8.0;
    struct Still {
        double since;
        double z;
    };
    std::map<int, Still> still;
    std::set<int> finished;
    std::set<int> levels;
    int level = 0, players = 0;
    const vxtest::TraceReader read(trace);
    for (const auto& e : read.Events()) {
        const std::string ev = e["ev"];
        const double t = e["t"];
        if (ev == "stage") {
            level = e["level"];
            EXPECT_EQ(e["racers"], 4) << "level " << level;
            levels.insert(level);
            still.clear();
            finished.clear();
        } else if (ev == "finish") {
            finished.insert(e["racer"].get<int>());
            players += e["racer"] == 0;
        } else if (ev == "racers") {
            for (const auto& r : e["list"]) {
                const int i = r["i"];
                const double z = r["z"];
                if (finished.count(i) || r["state"] == "Ready") {
                    still.erase(i);
                    continue;
                }
                auto [it, fresh] = still.try_emplace(i, Still{t, z});
                if (!fresh && std::abs(z - it->second.z) > Reach) it->second = {t, z};
                EXPECT_LE(t - it->second.since, Longest)
                    << "level " << level << ": racer " << i << " stuck at z " << z;
                if (t - it->second.since > Longest) it->second = {t, z};  // once per stop
            }
        }
    }
    EXPECT_EQ(levels.size(), 50u);
    EXPECT_EQ(players, 50);
}

}  // namespace
