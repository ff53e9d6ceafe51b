// Writes the stage templates assets/Prefabs/Stage/Stage_1001.json ... Stage_1050.json.
// Deterministic: the same build writes the same files. Usage: GenStages [assets-dir]
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

using json = nlohmann::json;

namespace {

/// Small deterministic generator, independent of the game's own randomness.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    float Float(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() % 100000) / 100000.f; }
    int Int(int lo, int hiExclusive) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hiExclusive - lo)); }
    bool Chance(float p) { return Float(0, 1) < p; }
};

json Vec(float x, float y, float z) { return json::array({x, y, z}); }
json Col(float r, float g, float b, float a = 1) { return json::array({r, g, b, a}); }

constexpr float TrackWidth = 7.f;

/// A box-shaped visual of `size` in a shared material.
json BoxVisual(const json& size, const char* material) {
    return json::array({{{"type", "MeshFilter"}, {"shape", "Box"}, {"size", size}},
                        {{"type", "MeshRenderer"}, {"material", material}}});
}

json Box(const std::string& name, const std::string& tag, json pos, json size, const char* material,
         bool trigger = false, bool visual = true) {
    json o = {{"name", name}, {"position", pos}};
    if (!tag.empty()) o["tag"] = tag;
    json comps = visual ? BoxVisual(size, material) : json::array();
    comps.push_back({{"type", "BoxCollider"}, {"size", size}, {"isTrigger", trigger}});
    o["components"] = comps;
    return o;
}

/// Track length of a level: long enough for a 30 to 60 s race that grows with the level.
float TrackLength(int n) { return 150.f + 4.f * static_cast<float>(n); }

json Stage(int n) {
    Rng rng(static_cast<uint64_t>(n));
    const float length = TrackLength(n);
    json roads = {{"name", "Roads"}, {"children", json::array()}};
    // The road: walkable ground segments tagged "Plane", 1 unit thick, top face at y = 0.
    float z = -10.f;
    int seg = 0;
    while (z < length + 15.f) {
        const float segLen = std::min(length + 15.f - z, rng.Float(30.f, 45.f));
        roads["children"].push_back(Box("Ground_" + std::to_string(seg++), "Plane", Vec(0, -0.5f, z + segLen / 2),
                                        Vec(TrackWidth, 1, segLen), "Materials/Road"));
        z += segLen;
    }
    json start = {{"name", "Start"},
                  {"children",
                   {{{"name", "StartPoint"},
                     {"tag", "StartPoint"},
                     {"position", Vec(0, 0, 0)},
                     {"children",
                      {{{"name", "Slot_0"}, {"position", Vec(-0.8f, 0.05f, 0)}},
                       {{"name", "Slot_1"}, {"position", Vec(0.8f, 0.05f, 0)}},
                       {{"name", "Slot_2"}, {"position", Vec(-2.4f, 0.05f, 0)}},
                       {{"name", "Slot_3"}, {"position", Vec(2.4f, 0.05f, 0)}}}}}}}};
    json finish = {{"name", "roads_finish"},
                   {"position", Vec(0, 0, length)},
                   {"children",
                    {Box("Success", "Success", Vec(0, 3, 0), Vec(TrackWidth + 2, 6, 1), "Materials/Finish", true, false),
                     Box("Arch_L", "", Vec(-TrackWidth / 2 - 0.3f, 2.5f, 0), Vec(0.5f, 5, 0.5f), "Materials/Finish"),
                     Box("Arch_R", "", Vec(TrackWidth / 2 + 0.3f, 2.5f, 0), Vec(0.5f, 5, 0.5f), "Materials/Finish"),
                     Box("Arch_Top", "", Vec(0, 5.2f, 0), Vec(TrackWidth + 1.1f, 0.6f, 0.5f), "Materials/Finish")}}};
    json horizon = {{"name", "Horizon_ground"},
                    {"position", Vec(0, -12, length / 2)},
                    {"scale", Vec(400, 1, length + 600)},
                    {"components",
                     json::array({{{"type", "MeshFilter"}, {"shape", "Plane"}},
                                  {{"type", "MeshRenderer"}, {"material", "Materials/Horizon"}}})}};
    // Below the track: falling is a silent death ("Death" with a second part).
    json fall = Box("FallZone", "Death_Fall", Vec(0, -8, length / 2), Vec(200, 2, length + 200), "", false, false);
    return {{"name", "Stage_" + std::to_string(1000 + n)}, {"children", {roads, start, finish, horizon, fall}}};
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path root = argc > 1 ? argv[1] : "assets";
    const std::filesystem::path dir = root / "Prefabs" / "Stage";
    std::filesystem::create_directories(dir);
    for (int n = 1; n <= 50; ++n) {
        std::ofstream out(dir / ("Stage_" + std::to_string(1000 + n) + ".json"));
        out << Stage(n).dump(1) << "\n";
        if (!out) {
            std::cerr << "GenStages: cannot write " << dir << "\n";
            return 1;
        }
    }
    std::cout << "GenStages: wrote 50 stages to " << dir << "\n";
    return 0;
}
