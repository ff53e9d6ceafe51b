// Writes the stage templates assets/Prefabs/Stage/Stage_1001.json ... Stage_1050.json, the scenery pieces
// around the track (assets/Prefabs/Scenery/) and the pinwheel texture of the finish gate.
// Deterministic: the same build writes the same files, without spaces or line breaks inside a stage (the
// game parses them at every race start). Usage: GenStages [assets-dir]
#include <stb_image_write.h>  // its implementation comes with the engine layer

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Numbers are floats, as the game reads them: each is written in the fewest digits that read back as the
// same float.
using json =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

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
    float Float(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(Next() % 100000) / 100000.f;
    }
    int Int(int lo, int hiExclusive) {
        return lo + static_cast<int>(Next() % static_cast<uint64_t>(hiExclusive - lo));
    }
    bool Chance(float p) { return Float(0, 1) < p; }
};

json Vec(float x, float y, float z) {
    return json::array({x, y, z});
}
json Col(float r, float g, float b, float a = 1) {
    return json::array({r, g, b, a});
}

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
float TrackLength(int n) {
    return 275.f + 5.f * static_cast<float>(n);
}

json Shape(const char* shape, json size, json pos, json color, json rot = Vec(0, 0, 0), float radius = 0.5f,
           float height = 1.f) {
    return {{"shape", shape}, {"size", size},     {"position", pos}, {"rotation", rot},
            {"color", color}, {"radius", radius}, {"height", height}};
}

json Visual(json parts, const char* material) {
    return json::array(
        {{{"type", "MeshFilter"}, {"parts", parts}}, {{"type", "MeshRenderer"}, {"material", material}}});
}

json Collider(json size, json center, bool trigger) {
    return {{"type", "BoxCollider"}, {"size", size}, {"center", center}, {"isTrigger", trigger}};
}

/// Spikes: a dark base studded with red cones, deadly ("Death", leaves a dead body).
json Spikes(int id, float z, float y) {
    json parts = json::array();
    parts.push_back(Shape("Box", Vec(TrackWidth, 0.2f, 1.4f), Vec(0, 0.1f, 0), Col(0.25f, 0.22f, 0.26f)));
    for (int i = 0; i < 9; ++i)
        for (int k = 0; k < 2; ++k)
            parts.push_back(Shape("Cone", Vec(1, 1, 1), Vec(-3.1f + 0.775f * i, 0.55f, -0.35f + 0.7f * k),
                                  Col(0.92f, 0.18f, 0.2f), Vec(0, 0, 0), 0.3f, 0.8f));
    json o = {{"name", "Spikes_" + std::to_string(id)}, {"tag", "Death"}, {"position", Vec(0, y, z)}};
    json comps = Visual(parts, "Materials/Hazard");
    comps.push_back(Collider(Vec(TrackWidth, 0.9f, 1.4f), Vec(0, 0.45f, 0), false));
    o["components"] = comps;
    return o;
}

/// Electric fence: two posts and crackling blue bars ("Death_Electric").
json Fence(int id, float z, float y) {
    json parts = json::array();
    for (float x : {-TrackWidth / 2 + 0.2f, TrackWidth / 2 - 0.2f})
        parts.push_back(Shape("Cylinder", Vec(1, 1, 1), Vec(x, 0.8f, 0), Col(0.2f, 0.22f, 0.3f), Vec(0, 0, 0),
                              0.15f, 1.6f));
    for (float y : {0.45f, 0.9f, 1.35f})
        parts.push_back(
            Shape("Box", Vec(TrackWidth - 0.4f, 0.08f, 0.08f), Vec(0, y, 0), Col(0.35f, 0.85f, 1.f)));
    json o = {{"name", "Fence_" + std::to_string(id)}, {"tag", "Death_Electric"}, {"position", Vec(0, y, z)}};
    json comps = Visual(parts, "Materials/Electric");
    comps.push_back(Collider(Vec(TrackWidth, 1.5f, 0.4f), Vec(0, 0.75f, 0), false));
    o["components"] = comps;
    return o;
}

/// Bumper wall: hitting its front throws a racer back; landing on its top bounces it up ("BeatBack").
json Bumper(int id, float z, float y, float height) {
    json parts = json::array();
    parts.push_back(
        Shape("Box", Vec(TrackWidth, height, 1.6f), Vec(0, height / 2, 0), Col(1.f, 0.82f, 0.15f)));
    for (int i = 0; i < 5; ++i)
        parts.push_back(Shape("Box", Vec(0.5f, height * 0.9f, 0.05f),
                              Vec(-2.8f + 1.4f * i, height / 2, -0.81f), Col(0.12f, 0.12f, 0.14f),
                              Vec(0, 0, 30)));
    json o = {{"name", "Bumper_" + std::to_string(id)}, {"tag", "BeatBack"}, {"position", Vec(0, y, z)}};
    json comps = Visual(parts, "Materials/Bumper");
    comps.push_back(Collider(Vec(TrackWidth, height, 1.6f), Vec(0, height / 2, 0), false));
    o["components"] = comps;
    return o;
}

/// Speed-up ring standing across the track; the racer runs through its trigger ("SpeedUp").
json Ring(int id, float z, float y) {
    json parts = json::array({{{"shape", "Torus"},
                               {"radius", 1.6f},
                               {"tube", 0.16f},
                               {"position", Vec(0, 1.7f, 0)},
                               {"rotation", Vec(90, 0, 0)},
                               {"color", Col(1.f, 0.55f, 0.1f)}},
                              {{"shape", "Torus"},
                               {"radius", 1.6f},
                               {"tube", 0.16f},
                               {"position", Vec(-2.4f, 1.7f, 0)},
                               {"rotation", Vec(90, 0, 0)},
                               {"color", Col(1.f, 0.55f, 0.1f)}},
                              {{"shape", "Torus"},
                               {"radius", 1.6f},
                               {"tube", 0.16f},
                               {"position", Vec(2.4f, 1.7f, 0)},
                               {"rotation", Vec(90, 0, 0)},
                               {"color", Col(1.f, 0.55f, 0.1f)}}});
    json o = {{"name", "SpeedUp_" + std::to_string(id)}, {"tag", "SpeedUp"}, {"position", Vec(0, y, z)}};
    json comps = Visual(parts, "Materials/Ring");
    comps.push_back(Collider(Vec(TrackWidth, 3.2f, 0.6f), Vec(0, 1.6f, 0), true));
    o["components"] = comps;
    return o;
}

/// A row of coins above the track; only the player's racer collects them ("Coin").
json Coins(int id, float z, float ground, int count, float y) {
    json row = {{"name", "Coins_" + std::to_string(id)},
                {"position", Vec(0, ground, z)},
                {"children", json::array()}};
    for (int i = 0; i < count; ++i) {
        json c = {{"name", "Coin_" + std::to_string(i)}, {"tag", "Coin"}, {"position", Vec(0, y, 1.6f * i)}};
        json parts = json::array();
        for (float x : {-2.4f, -0.8f, 0.8f, 2.4f})
            parts.push_back(Shape("Cylinder", Vec(1, 1, 1), Vec(x, 0, 0), Col(1.f, 0.85f, 0.2f),
                                  Vec(90, 0, 0), 0.3f, 0.08f));
        json comps = Visual(parts, "Materials/Coin");
        comps.push_back(Collider(Vec(TrackWidth, 0.8f, 0.6f), Vec(0, 0, 0), true));
        c["components"] = comps;
        row["children"].push_back(c);
    }
    return row;
}

/// A slide: a ramp down to a lower stretch of road ("SlideDown"); racers slide it without pushing.
json Slide(int id, float z, float y, float length, float drop) {
    const float angle = std::atan2(drop, length);
    const float slope = std::sqrt(length * length + drop * drop);
    const float thick = 0.5f;
    // The top face runs from (z, y) to (z + length, y - drop); the box hangs below it.
    const json size = Vec(TrackWidth, thick, slope);
    json o = {{"name", "Slide_" + std::to_string(id)},
              {"tag", "SlideDown"},
              {"position", Vec(0, y - drop / 2 - thick / 2 * std::cos(angle),
                               z + length / 2 - thick / 2 * std::sin(angle))},
              {"rotation", Vec(angle * 57.2957795f, 0, 0)}};
    json comps =
        Visual(json::array({Shape("Box", size, Vec(0, 0, 0), Col(0.55f, 0.85f, 1.f))}), "Materials/Slide");
    comps.push_back(Collider(size, Vec(0, 0, 0), false));
    o["components"] = comps;
    return o;
}

/// Where a vault bar's pickups stand in front of it, and the clear ground kept before the first one and after
/// the bar: a racer jumping the obstacle before lands ahead of the pickups, and the vault's long flight comes
/// down on the road.
constexpr float VaultLeadIn = 16.f;
constexpr float VaultFirstPickup = 9.f;
constexpr float VaultPickupStep = 1.5f;
constexpr float VaultRunOut = 46.f;
/// How far ahead of itself a rival looks for a vault bar (60 units), with room for the width of the
/// hazard behind which it would stand.
constexpr float RivalLookAhead = 64.f;

/// An own material, so that the bar's verdict colours this bar alone.
json OwnMaterial(json colour) {
    return {{"shader", "Standard"}, {"color", colour}};
}

/// Physics layers of the vault bar (assets/Tuning/PhysicsLayers.json): the pickups lie on NoRaycast, so
/// that a rival's look-ahead ray meets the bar behind them; the bar's sight box lies on Sight, which ray
/// casts see and nothing collides with.
constexpr int NoRaycastLayer = 2;
constexpr int SightLayer = 3;

/// Where a pickup stands across the track: its middle and width. Each racer lane has a pickup of its own,
/// and no pickup reaches into a neighbouring lane: a racer in its pole run takes every pickup it meets.
struct PickupSpan {
    float x, width;
};
/// The two halves of a bar, each a vault bar of its own: a bar serves at most three pickups, and a race
/// has four racers. The left half, across the lanes of the player's racer (slot 0) and slot 2, carries the
/// bar that is seen and coloured; the right half, across slots 1 and 3, only its pickups and volumes.
constexpr float HalfWidth = TrackWidth / 2;
constexpr PickupSpan PlayerSpan{-0.8f, 1.4f};
constexpr PickupSpan Slot1Span{0.8f, 1.4f};
constexpr PickupSpan Slot2Span{-2.6f, 1.8f};
constexpr PickupSpan Slot3Span{2.6f, 1.8f};

json Pickup(int k, const PickupSpan& span, float centre) {
    json pole = Visual(json::array({Shape("Cylinder", Vec(1, 1, 1), Vec(0, 0, 0), Col(0.78f, 0.58f, 0.36f),
                                          Vec(0, 0, 0), 0.05f, 2.4f)}),
                       "Materials/Road");
    return {{"name", "Stick" + std::to_string(k)},
            {"layer", NoRaycastLayer},
            {"position", Vec(span.x - centre, 1.2f, -VaultFirstPickup - VaultPickupStep * (k - 1))},
            {"components",
             json::array(
                 {{{"type", "BoxCollider"}, {"size", Vec(span.width, 2.4f, 0.3f)}, {"isTrigger", false}}})},
            {"children", json::array({{{"name", "Shown"}, {"components", pole}}})}};
}

/// One half of a vault bar ("Handrail"); a racer that plants its pole six units before the bar clears it.
/// The pass volume stands above the fail volume, so a racer riding over the bar is judged cleared and one
/// running into it failed. Each half judges the racers of its own lanes only.
json HalfBar(int id, float z, float y, bool left) {
    const float centre = left ? -HalfWidth / 2 : HalfWidth / 2;
    // The bar's own collider is what the rivals look for: a box across the half at the height of their
    // look-ahead, seen by ray casts and touched by nothing.
    json comps = json::array();
    if (left)
        comps.push_back({{"type", "Handrail"},
                         {"jumpBar", "./JumpBar"},
                         {"arrows", json::array({"./Arrow_L", "./Arrow_R"})}});
    else
        comps.push_back({{"type", "Handrail"}});
    comps.push_back(Collider(Vec(HalfWidth, 2.4f, 0.2f), Vec(0, 1.4f, 0), false));
    json o = {{"name", "Handrail_" + std::to_string(id) + (left ? "_L" : "_R")},
              {"tag", "Handrail"},
              {"layer", SightLayer},
              {"position", Vec(centre, y, z)},
              {"components", comps},
              {"children", json::array()}};
    json& ch = o["children"];
    if (left) {
        // The bar across the whole track, its posts and the arrows before it.
        ch.push_back(
            {{"name", "JumpBar"},
             {"position", Vec(-centre, 2.6f, 0)},
             {"components",
              json::array(
                  {{{"type", "MeshFilter"}, {"shape", "Box"}, {"size", Vec(TrackWidth + 0.4f, 0.16f, 0.16f)}},
                   {{"type", "MeshRenderer"}, {"material", OwnMaterial(Col(1.f, 1.f, 1.f))}}})}});
        json posts = json::array();
        for (float x : {-TrackWidth / 2 - 0.3f, TrackWidth / 2 + 0.3f})
            posts.push_back(Shape("Cylinder", Vec(1, 1, 1), Vec(x - centre, 1.4f, 0), Col(0.3f, 0.3f, 0.36f),
                                  Vec(0, 0, 0), 0.12f, 2.8f));
        ch.push_back({{"name", "Posts"}, {"components", Visual(posts, "Materials/Road")}});
        for (float x : {-1.6f, 1.6f})
            ch.push_back(
                {{"name", x < 0 ? "Arrow_L" : "Arrow_R"},
                 {"position", Vec(x - centre, 0.03f, -6.f)},
                 {"rotation", Vec(0, 45, 0)},
                 {"components",
                  json::array({{{"type", "MeshFilter"}, {"shape", "Box"}, {"size", Vec(0.8f, 0.05f, 0.8f)}},
                               {{"type", "MeshRenderer"}, {"material", OwnMaterial(Col(1.f, 1.f, 1.f))}}})}});
        // The first pickup shows the player's own pole and stands in the player's lane.
        ch.push_back(Pickup(1, PlayerSpan, centre));
        ch.push_back(Pickup(2, Slot2Span, centre));
    } else {
        ch.push_back(Pickup(2, Slot1Span, centre));
        ch.push_back(Pickup(3, Slot3Span, centre));
    }
    ch.push_back({{"name", "FaildCollider"},
                  {"position", Vec(0, 1.5f, 0.5f)},
                  {"components", json::array({Collider(Vec(HalfWidth, 3, 1), Vec(0, 0, 0), true)})}});
    ch.push_back({{"name", "PassCollider"},
                  {"position", Vec(0, 18.f, 0.5f)},
                  {"components", json::array({Collider(Vec(HalfWidth, 30, 1), Vec(0, 0, 0), true)})}});
    return o;
}

/// A copy of a track prop template at (x, y, z).
json Prop(const char* templ, const std::string& name, float x, float y, float z) {
    return {{"name", name}, {"template", std::string("Prefabs/Track/") + templ}, {"position", Vec(x, y, z)}};
}

/// Lanes of the four racers across the track.
constexpr float Lanes[] = {-2.4f, -0.8f, 0.8f, 2.4f};

/// What stands at one place along the track.
enum class Event {
    Gap,
    Spikes,
    Fence,
    Bumper,
    Ring,
    CoinsHigh,
    Slide,
    Vault,
    Springboard,
    Crates,
    Mover,
    Canon
};

Event PickEvent(Rng& rng, int n) {
    // Hazards join as the levels go on; later levels draw the harder ones more often.
    struct Choice {
        Event e;
        int from;
        float weight;
    };
    const Choice all[] = {{Event::Gap, 1, 3.f},    {Event::CoinsHigh, 1, 1.5f}, {Event::Spikes, 2, 2.5f},
                          {Event::Ring, 3, 1.2f},  {Event::Bumper, 4, 2.f},     {Event::Fence, 6, 2.f},
                          {Event::Slide, 10, 1.f}, {Event::Vault, 1, 1.4f},     {Event::Springboard, 2, 1.2f},
                          {Event::Crates, 3, 1.f}, {Event::Mover, 8, 1.2f},     {Event::Canon, 12, 1.f}};
    float total = 0;
    for (const Choice& c : all)
        if (n >= c.from) total += c.weight;
    float r = rng.Float(0, total);
    for (const Choice& c : all) {
        if (n < c.from) continue;
        if (r < c.weight) return c.e;
        r -= c.weight;
    }
    return Event::Gap;
}

// ---- The world around the track: no colliders anywhere, shared materials coloured by the level's palette.

/// A scenery piece: one mesh of coloured parts in a shared scenery material, which its SceneryTint colours
/// from the palette entry `source`.
json Piece(const std::string& name, json parts, const char* material, const char* source, float blend) {
    // Low-poly: scenery stands far off, and every triangle costs the frame.
    for (json& p : parts)
        if (p["shape"] != "Box") p["segments"] = p["shape"] == "Sphere" ? 7 : 8;
    json comps = Visual(std::move(parts), material);
    comps.push_back({{"type", "SceneryTint"}, {"source", source}, {"blend", blend}});
    return {{"name", name}, {"components", comps}};
}

/// The parts of `parts` moved by (x, y, z) and scaled by `k` (a piece built from smaller ones).
json Moved(const json& parts, float x, float y, float z, float k = 1.f) {
    json out = parts;
    for (json& p : out) {
        const json& at = p["position"];
        p["position"] =
            Vec(x + k * at[0].get<float>(), y + k * at[1].get<float>(), z + k * at[2].get<float>());
        p["size"] =
            Vec(k * p["size"][0].get<float>(), k * p["size"][1].get<float>(), k * p["size"][2].get<float>());
    }
    return out;
}

void Append(json& to, const json& parts) {
    for (const json& p : parts) to.push_back(p);
}

/// The scenery pieces, written to Prefabs/Scenery/<name>.json and placed by the stages. Trees come with
/// the ground they stand on, so that a stage places one piece where there would be several.
std::vector<json> SceneryPieces() {
    const json grass = Col(0.55f, 0.85f, 0.45f), rock = Col(0.62f, 0.5f, 0.42f),
               dark = Col(0.45f, 0.36f, 0.3f);
    const json bark = Col(0.5f, 0.34f, 0.22f), leaf = Col(0.35f, 0.75f, 0.4f), white = Col(1, 1, 1);
    const json tree =
        json::array({Shape("Cylinder", Vec(1, 1, 1), Vec(0, 1, 0), bark, Vec(0, 0, 0), 0.22f, 2.f),
                     Shape("Sphere", Vec(1, 0.9f, 1), Vec(0, 2.7f, 0), leaf, Vec(0, 0, 0), 1.3f)});
    const json pine =
        json::array({Shape("Cylinder", Vec(1, 1, 1), Vec(0, 0.6f, 0), bark, Vec(0, 0, 0), 0.2f, 1.2f),
                     Shape("Cone", Vec(1, 1, 1), Vec(0, 1.8f, 0), leaf, Vec(0, 0, 0), 1.3f, 1.8f),
                     Shape("Cone", Vec(1, 1, 1), Vec(0, 2.7f, 0), leaf, Vec(0, 0, 0), 1.0f, 1.5f),
                     Shape("Cone", Vec(1, 1, 1), Vec(0, 3.5f, 0), leaf, Vec(0, 0, 0), 0.7f, 1.2f)});
    const json cactus =
        json::array({Shape("Cylinder", Vec(1, 1, 1), Vec(0, 1.3f, 0), leaf, Vec(0, 0, 0), 0.3f, 2.6f),
                     Shape("Cylinder", Vec(1, 1, 1), Vec(0.55f, 1.5f, 0), leaf, Vec(0, 0, 0), 0.2f, 1.f),
                     Shape("Cylinder", Vec(1, 1, 1), Vec(-0.5f, 1.9f, 0), leaf, Vec(0, 0, 0), 0.2f, 1.f)});
    std::vector<json> out;
    // Floating islands: a grass cap over a rock cone pointing down, with none, one or two trees.
    const json island =
        json::array({Shape("Cylinder", Vec(1, 1, 1), Vec(0, 0, 0), grass, Vec(0, 0, 0), 4.f, 0.8f),
                     Shape("Cone", Vec(1, 1, 1), Vec(0, -3.4f, 0), rock, Vec(180, 0, 0), 3.9f, 6.f),
                     Shape("Sphere", Vec(1.2f, 0.8f, 1.f), Vec(1.6f, 0.5f, -1.f), dark, Vec(0, 0, 0), 0.7f)});
    out.push_back(Piece("Island", island, "Materials/SceneryLand", "Road", 0.3f));
    {
        json parts = island;
        Append(parts, Moved(tree, -0.8f, 0.4f, 0.6f));
        out.push_back(Piece("Island1", parts, "Materials/SceneryLand", "Road", 0.3f));
        Append(parts, Moved(tree, 1.9f, 0.4f, 1.4f, 0.75f));
        out.push_back(Piece("Island2", parts, "Materials/SceneryLand", "Road", 0.3f));
    }
    // A cloud of four puffs.
    out.push_back(Piece(
        "Cloud",
        json::array({Shape("Sphere", Vec(1.6f, 0.8f, 1), Vec(0, 0, 0), white, Vec(0, 0, 0), 2.f),
                     Shape("Sphere", Vec(1, 0.9f, 1), Vec(-2.2f, -0.3f, 0.3f), white, Vec(0, 0, 0), 1.5f),
                     Shape("Sphere", Vec(1, 0.9f, 1), Vec(2.3f, -0.2f, -0.2f), white, Vec(0, 0, 0), 1.6f),
                     Shape("Sphere", Vec(1, 0.8f, 1), Vec(0.6f, 0.9f, 0.4f), white, Vec(0, 0, 0), 1.4f)}),
        "Materials/SceneryCloud", "Fog", 0.3f));
    // A mesa rising from the ground far below, in bands of rock; some with a cactus on top.
    {
        json parts = json::array();
        const json bands[] = {Col(0.86f, 0.55f, 0.38f), Col(0.95f, 0.7f, 0.5f)};
        for (int i = 0; i < 5; ++i)
            parts.push_back(Shape("Cylinder", Vec(1, 1, 1), Vec(0, 1.5f + 3.f * i, 0), bands[i % 2],
                                  Vec(0, 0, 0), 4.6f - 0.25f * i, 3.f));
        parts.push_back(Shape("Cylinder", Vec(1, 1, 1), Vec(0, 15.1f, 0), Col(0.75f, 0.8f, 0.45f),
                              Vec(0, 0, 0), 3.5f, 0.25f));
        out.push_back(Piece("Mesa", parts, "Materials/SceneryLand", "Road", 0.3f));
        Append(parts, Moved(cactus, 0.6f, 15.2f, -0.4f));
        out.push_back(Piece("MesaCactus", parts, "Materials/SceneryLand", "Road", 0.3f));
    }
    // Rock pillars from the ground far below, with two or three pines on top.
    {
        json parts =
            json::array({Shape("Cylinder", Vec(1, 1, 1), Vec(0, 7, 0), rock, Vec(0, 0, 0), 3.f, 14.f),
                         Shape("Cylinder", Vec(1, 1, 1), Vec(0, 14.1f, 0), grass, Vec(0, 0, 0), 3.3f, 0.4f),
                         Shape("Sphere", Vec(1, 0.6f, 1), Vec(0, 0, 0), dark, Vec(0, 0, 0), 4.f)});
        Append(parts, Moved(pine, -1.f, 14.2f, 0.8f, 1.2f));
        Append(parts, Moved(pine, 1.3f, 14.2f, -0.6f, 0.9f));
        out.push_back(Piece("Pillar2", parts, "Materials/SceneryLand", "Road", 0.3f));
        Append(parts, Moved(pine, 0.4f, 14.2f, 1.9f, 0.7f));
        out.push_back(Piece("Pillar3", parts, "Materials/SceneryLand", "Road", 0.3f));
    }
    // Crystals: a cluster of leaning spikes on a rock.
    {
        json parts =
            json::array({Shape("Sphere", Vec(1.3f, 0.6f, 1.1f), Vec(0, 0, 0), dark, Vec(0, 0, 0), 1.5f),
                         Shape("Cone", Vec(1, 1, 1), Vec(0, -1.4f, 0), dark, Vec(180, 0, 0), 1.6f, 2.6f)});
        const json glow[] = {Col(0.8f, 0.6f, 1.f), Col(0.6f, 0.95f, 1.f), Col(1.f, 0.65f, 0.92f)};
        const float lean[][3] = {{0, 0, 0}, {20, 0, 24}, {-16, 0, -26}, {26, 0, -10}, {-22, 0, 14}};
        for (int i = 0; i < 5; ++i) {
            const float h = 5.f - 0.6f * static_cast<float>(i);
            parts.push_back(Shape("Cone", Vec(1, 1, 1),
                                  Vec(0.6f * std::sin(1.3f * static_cast<float>(i)), 0.4f + h / 2,
                                      0.6f * std::cos(1.3f * static_cast<float>(i))),
                                  glow[i % 3], Vec(lean[i][0], lean[i][1], lean[i][2]),
                                  0.85f - 0.08f * static_cast<float>(i), h));
        }
        out.push_back(Piece("Crystals", parts, "Materials/SceneryGlow", "Fog", 0.35f));
    }
    return out;
}

/// A number rounded to `step`: the stages stay small.
float Round(float v, float step) {
    return std::round(v / step) * step;
}

json Place(const std::string& piece, int id, float x, float y, float z, float scale, float turn) {
    const float k = Round(scale, 0.05f);
    return {{"name", piece + "_" + std::to_string(id)},
            {"template", "Prefabs/Scenery/" + piece},
            {"position", Vec(Round(x, 0.1f), Round(y, 0.1f), Round(z, 0.1f))},
            {"rotation", Vec(0, Round(turn, 1.f), 0)},
            {"scale", Vec(k, k, k)}};
}

/// Scenery along both sides of a track of `length` over ground `below` units under the road: what stands
/// there changes with the level's palette mood (sky islands, canyon, forest, crystals), and where with the
/// level. Nothing of it comes nearer the road than `Clear` units.
json Scenery(int n, float length, float below) {
    constexpr float Clear = 9.f;
    Rng rng(static_cast<uint64_t>(n) * 7919u + 17u);
    const int mood = ((n - 1) / 3) % 4;  // the level table's palette changes every three levels
    json kids = json::array();
    int id = 0;
    for (float z = -20.f; z < length + 60.f; z += 22.f + rng.Float(0, 12)) {
        for (const float side : {-1.f, 1.f}) {
            if (rng.Chance(0.25f)) continue;
            const float x = side * (Clear + 6.f + rng.Float(0, 20));
            const float at = z + rng.Float(-6, 6);
            const float turn = rng.Float(0, 360);
            switch (mood) {
                case 0: {  // sky islands with trees over the water
                    const char* kinds[] = {"Island", "Island1", "Island2"};
                    kids.push_back(Place(kinds[rng.Int(0, 3)], id++, x, rng.Float(-5.f, -1.f), at,
                                         rng.Float(0.7f, 1.3f), turn));
                    break;
                }
                case 1: {  // a canyon of mesas, some with a cactus, standing on the ground below
                    kids.push_back(Place(rng.Chance(0.4f) ? "MesaCactus" : "Mesa", id++, x + side * 3.f,
                                         -below, at, rng.Float(0.8f, 1.4f), turn));
                    break;
                }
                case 2: {  // a forest on rock pillars, their tops a little under the road or above it
                    const float s = rng.Float(0.8f, 1.2f), top = rng.Float(-3.f, 0.5f);
                    kids.push_back(Place(rng.Chance(0.5f) ? "Pillar2" : "Pillar3", id++, x, top - 14.2f * s,
                                         at, s, turn));
                    break;
                }
                default: {  // floating rocks grown with crystals
                    kids.push_back(
                        Place("Crystals", id++, x, rng.Float(-4.f, 2.f), at, rng.Float(0.8f, 1.6f), turn));
                    break;
                }
            }
        }
        // Clouds drift high on either side.
        if (rng.Chance(mood == 1 ? 0.25f : 0.55f)) {
            const float side = rng.Chance(0.5f) ? -1.f : 1.f;
            kids.push_back(Place("Cloud", id++, side * rng.Float(14, 40), rng.Float(7, 16),
                                 z + rng.Float(0, 10), rng.Float(0.8f, 1.6f), rng.Float(-15, 15)));
        }
    }
    return {{"name", "Scenery"}, {"children", kids}};
}

/// A gate arch across the track: two pillars `legs` tall and a half ring of blocks, `radius` from the
/// middle, no colliders.
json ArchParts(float radius, float legs, const json& colour, const json& trim) {
    json parts = json::array();
    for (const float x : {-radius, radius}) {
        parts.push_back(Shape("Box", Vec(0.7f, legs, 0.7f), Vec(x, legs / 2, 0), colour));
        parts.push_back(Shape("Box", Vec(0.9f, 0.3f, 0.9f), Vec(x, 0.15f, 0), trim));
    }
    constexpr int Blocks = 9;
    for (int i = 0; i < Blocks; ++i) {
        const float a = 3.14159265f * (static_cast<float>(i) + 0.5f) / Blocks;
        const float seg = 3.14159265f * radius / Blocks + 0.12f;
        parts.push_back(Shape("Box", Vec(seg, 0.7f, 0.7f),
                              Vec(radius * std::cos(a), legs + radius * std::sin(a), 0),
                              i % 2 ? trim : colour, Vec(0, 0, a * 57.2957795f - 90.f)));
    }
    return parts;
}

/// A banner: a board of `cols` x `rows` squares in two colours (a chequered flag when both alternate).
void BannerParts(json& parts, float y, float width, float height, int cols, int rows, const json& a,
                 const json& b, bool chequered) {
    const float w = width / static_cast<float>(cols), h = height / static_cast<float>(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const bool odd = chequered ? (r + c) % 2 : c % 2;
            parts.push_back(Shape("Box", Vec(w, h, 0.12f),
                                  Vec(-width / 2 + w * (static_cast<float>(c) + 0.5f),
                                      y - height / 2 + h * (static_cast<float>(r) + 0.5f), -0.4f),
                                  odd ? b : a));
        }
}

/// The start gate over the racers' slots, and the tape across the start line that the first racer to
/// reach it breaks: a one-shot movement (the tape snaps away, its trigger switched off by the auto-kill)
/// after which the tape is gone.
json StartGate() {
    // Tall enough that the race camera passes under its banner.
    constexpr float Legs = 6.f;
    json parts = ArchParts(TrackWidth / 2 + 0.8f, Legs, Col(1.f, 0.8f, 0.25f), Col(1, 1, 1));
    BannerParts(parts, TrackWidth / 2 + Legs + 0.6f, 5.4f, 1.f, 9, 1, Col(0.95f, 0.3f, 0.35f), Col(1, 1, 1),
                false);
    json gate = {
        {"name", "Arch"}, {"position", Vec(0, 0, 3.f)}, {"components", Visual(parts, "Materials/Gate")}};
    json tape = {{"name", "StartTape"},
                 {"position", Vec(0, 0, 1.2f)},
                 {"components",
                  json::array({{{"type", "TweenTrigger"}, {"playedDestroy", true}},
                               {{"type", "TweenAnimation"},
                                {"kind", "Scale"},
                                {"endValue", Vec(0.01f, 1, 1)},
                                {"duration", 0.35f},
                                {"ease", "InBack"},
                                {"loops", 1},
                                {"autoPlay", false},
                                {"autoKill", true}},
                               {{"type", "MeshFilter"},
                                {"parts", json::array({Shape("Box", Vec(TrackWidth + 0.6f, 0.14f, 0.05f),
                                                             Vec(0, 1.f, 0), Col(0.95f, 0.2f, 0.25f))})}},
                               {{"type", "MeshRenderer"}, {"material", "Materials/Gate"}},
                               Collider(Vec(TrackWidth, 2.f, 0.2f), Vec(0, 1.f, 0), true)})}};
    return {{"name", "StartGate"}, {"children", json::array({gate, tape})}};
}

/// The finish gate: an arch with a chequered banner, pinwheels turning on its pillars (a rotating texture)
/// and sparkles rising from them that keep moving while the game is paused.
json FinishGate() {
    const float r = TrackWidth / 2 + 0.8f;
    json parts = ArchParts(r, 3.f, Col(0.97f, 0.97f, 1.f), Col(0.95f, 0.3f, 0.35f));
    BannerParts(parts, r + 3.7f, 5.6f, 1.2f, 14, 3, Col(0.1f, 0.1f, 0.12f), Col(1, 1, 1), true);
    json kids = json::array({{{"name", "Arch"}, {"components", Visual(parts, "Materials/Gate")}}});
    for (const float x : {-r, r}) {
        const std::string side = x < 0 ? "L" : "R";
        kids.push_back(
            {{"name", "Pinwheel_" + side},
             {"position", Vec(x, 3.9f, -0.45f)},
             {"rotation", Vec(90, 0, 0)},
             {"components",
              json::array(
                  {{{"type", "MeshFilter"}, {"shape", "Cylinder"}, {"radius", 0.75f}, {"height", 0.08f}},
                   {{"type", "MeshRenderer"}, {"material", "Materials/Pinwheel"}},
                   {{"type", "RotateUV"}, {"Speed", x < 0 ? 140.f : -140.f}}})}});
        kids.push_back(
            {{"name", "Sparkles_" + side},
             {"position", Vec(x, 0.4f, 0)},
             {"components",
              json::array(
                  {{{"type", "ParticleSystem"},
                    {"material", {{"shader", "Particles"}, {"ints", {{"_SrcBlend", 5}, {"_DstBlend", 1}}}}},
                    {"duration", 1.f},
                    {"looping", true},
                    {"playOnAwake", true},
                    {"rateOverTime", 7.f},
                    {"startLifetime", json::array({1.f, 1.6f})},
                    {"startSpeed", json::array({1.5f, 3.f})},
                    {"startSize", json::array({0.18f, 0.32f})},
                    {"endSizeScale", 0.4f},
                    {"startColor", Col(1.f, 0.9f, 0.4f, 1.f)},
                    {"endColor", Col(1.f, 0.6f, 0.9f, 0.f)},
                    {"shape", 1},
                    {"shapeRadius", 0.3f},
                    {"gravity", -0.15f},
                    {"maxParticles", 16}},
                   {{"type", "RealTimeParticle"}}})}});
    }
    return {{"name", "FinishGate"}, {"children", kids}};
}

/// The pinwheel the finish gate's discs turn: eight blades in two colours on a white ring.
std::vector<unsigned char> PinwheelPixels(int size) {
    std::vector<unsigned char> px(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 0.5f;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) - 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx) + 3.14159265f;
            const int blade = static_cast<int>(a / (3.14159265f / 4.f) + 0.35f * d * 8.f) % 2;
            unsigned char c[3] = {255, 255, 255};
            if (d < 0.42f && d > 0.06f) {
                if (blade) {
                    c[0] = 255, c[1] = 90, c[2] = 110;
                } else {
                    c[0] = 255, c[1] = 215, c[2] = 70;
                }
            }
            unsigned char* p = &px[static_cast<size_t>((y * size + x) * 4)];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    return px;
}

json Stage(int n) {
    Rng rng(static_cast<uint64_t>(n));
    const float length = TrackLength(n);
    json track = {{"name", "Track"}, {"children", json::array()}};
    // Breaks in the road: gaps (same height on both sides) and slides (down to a lower stretch).
    struct Break {
        float start, end, yAfter;
    };
    std::vector<Break> breaks;
    // Spacing shrinks with the level: a calm first race, dense later ones. Every event leaves at least ten
    // units of ground behind it, so a racer revived ten units back always lands on the road.
    const float spacing = std::max(16.f, 30.f - 0.3f * static_cast<float>(n));
    float z = 28.f;
    float y = 0.f;  // height of the road here
    int id = 0;
    bool hasBar = false;
    float lastEnd = -RivalLookAhead;  // where the last event ended
    while (z < length - 22.f) {
        // The first race opens with a bar: its first vault is where the tutorial teaches the vault.
        // Every later race has at least one, by its middle.
        Event e = (id == 0 && n == 1) || (!hasBar && z > 0.4f * length) ? Event::Vault : PickEvent(rng, n);
        // A rival looks ahead for the bar and does not jump once it sees it, so nothing it must jump stands
        // within its look-ahead before a bar: the bar keeps its distance from the event before it.
        const float barAt =
            std::max(z + VaultLeadIn + VaultFirstPickup + 2 * VaultPickupStep, lastEnd + RivalLookAhead);
        if (e == Event::Vault && barAt + VaultRunOut > length - 10.f) e = Event::CoinsHigh;
        switch (e) {
            case Event::Gap: {
                const float len = std::min(5.f, 2.5f + 0.06f * static_cast<float>(n) + rng.Float(0, 1));
                breaks.push_back({z, z + len, y});
                // Coins over the gap reward the jump.
                if (rng.Chance(0.5f)) track["children"].push_back(Coins(id, z - 1.f, y, 4, 3.2f));
                z += len;
                break;
            }
            case Event::Spikes:
                track["children"].push_back(Spikes(id, z, y));
                break;
            case Event::Fence:
                track["children"].push_back(Fence(id, z, y));
                break;
            case Event::Bumper:
                track["children"].push_back(Bumper(id, z, y, rng.Float(0.9f, 1.4f)));
                break;
            case Event::Ring:
                track["children"].push_back(Ring(id, z, y));
                break;
            case Event::CoinsHigh:
                track["children"].push_back(Coins(id, z, y, 6, 0.9f));
                break;
            case Event::Slide: {
                const float len = 8.f, drop = 2.f;
                track["children"].push_back(Slide(id, z, y, len, drop));
                track["children"].push_back(Coins(id + 1000, z + 1.f, y - drop / 4, 4, 0.9f));
                y -= drop;
                breaks.push_back({z, z + len, y});
                z += len;
                break;
            }
            case Event::Springboard: {
                // The board throws a racer over the gap behind it; the gap widens with the level.
                track["children"].push_back(
                    Prop("Springboard", "Springboard_" + std::to_string(id), 0, y, z));
                const float len = std::min(5.f, 3.f + 0.05f * static_cast<float>(n) + rng.Float(0, 1));
                breaks.push_back({z + 3.f, z + 3.f + len, y});
                track["children"].push_back(Coins(id, z + 5.f, y, 4, 5.f));
                z += 3.f + len;
                break;
            }
            case Event::Crates: {
                // Breakable crates in two or three lanes: a racer bursts through them.
                const int count = 2 + rng.Int(0, 2);
                for (int k = 0; k < count; ++k)
                    track["children"].push_back(Prop("Crate",
                                                     "Crate_" + std::to_string(id) + "_" + std::to_string(k),
                                                     Lanes[rng.Int(0, 4)], y, z + 1.5f * k));
                z += 1.5f * static_cast<float>(count - 1);
                break;
            }
            case Event::Mover:
                // A block sweeping across the track: a racer in its way is thrown back.
                track["children"].push_back(
                    Prop("MovingBlock", "MovingBlock_" + std::to_string(id), 0, y, z));
                break;
            case Event::Canon:
                // A cannon firing down one lane against the racers.
                track["children"].push_back(
                    Prop("Canon", "Canon_" + std::to_string(id), Lanes[rng.Int(0, 4)], y, z + 6.f));
                z += 6.f;
                break;
            case Event::Vault: {
                // Every racer lane has its pickup, on every level.
                track["children"].push_back(HalfBar(id, barAt, y, true));
                track["children"].push_back(HalfBar(id, barAt, y, false));
                hasBar = true;
                z = barAt + VaultRunOut;
                break;
            }
        }
        ++id;
        lastEnd = z;
        z += spacing + rng.Float(0, 8);
    }
    // The road: walkable segments tagged "Plane" between the breaks, 1 unit thick, top face at the road
    // height.
    json roads = {
        {"name", "Roads"},
        {"components",
         Visual(json::array({Shape("Box", Vec(TrackWidth + 0.6f, 0.2f, 1), Vec(0, -1.2f, 0), Col(1, 1, 1))}),
                "Materials/Road")},
        {"children", json::array()}};
    float from = -12.f;
    float height = 0.f;
    int seg = 0;
    auto ground = [&](float a, float b, float top) {
        roads["children"].push_back(Box("Ground_" + std::to_string(seg++), "Plane",
                                        Vec(0, top - 0.5f, (a + b) / 2), Vec(TrackWidth, 1, b - a),
                                        "Materials/Road"));
    };
    for (const Break& b : breaks) {
        ground(from, b.start, height);
        from = b.end;
        height = b.yAfter;
    }
    ground(from, length + 40.f, height);
    const float endY = height;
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
    // Tall enough that no double jump carries a racer over it.
    json finishKids = json::array({Box("Success", "Success", Vec(0, 20, 0), Vec(TrackWidth + 2, 40, 1),
                                       "Materials/Finish", true, false)});
    finishKids.push_back({{"name", "Gate"}, {"template", "Prefabs/Track/FinishGate"}});
    json finish = {{"name", "roads_finish"}, {"position", Vec(0, endY, length)}, {"children", finishKids}};
    // The ground far below, which the stage colours with the sky's lower colour; its own tint makes that
    // colour read as the mood's floor: water under the islands, sand, a meadow, violet haze.
    const json floors[] = {Col(0.55f, 0.75f, 1.f), Col(0.95f, 0.85f, 0.7f), Col(0.7f, 0.95f, 0.65f),
                           Col(0.7f, 0.6f, 0.9f)};
    json horizon = {
        {"name", "Horizon_ground"},
        {"position", Vec(0, endY - 14, length / 2)},
        {"components", json::array({{{"type", "MeshFilter"},
                                     {"shape", "Plane"},
                                     {"size", Vec(600, 1, length + 800)},
                                     {"color", floors[((n - 1) / 3) % 4]}},
                                    {{"type", "MeshRenderer"}, {"material", "Materials/Horizon"}}})}};
    // Below the track: falling is a silent death ("Death" with a second part).
    json fall = Box("FallZone", "Death_Fall", Vec(0, endY - 9, length / 2 + 100), Vec(200, 2, length + 600),
                    "", false, false);
    json scenery = Scenery(n, length, 14.f - endY);
    return {{"name", "Stage_" + std::to_string(1000 + n)},
            {"children",
             {roads,
              track,
              start,
              finish,
              horizon,
              fall,
              {{"name", "StartGate"}, {"template", "Prefabs/Track/StartGate"}},
              scenery}}};
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path root = argc > 1 ? argv[1] : "assets";
    const std::filesystem::path dir = root / "Prefabs" / "Stage";
    std::filesystem::create_directories(dir);
    for (int n = 1; n <= 50; ++n) {
        std::ofstream out(dir / ("Stage_" + std::to_string(1000 + n) + ".json"));
        out << Stage(n).dump() << "\n";
        if (!out) {
            std::cerr << "GenStages: cannot write " << dir << "\n";
            return 1;
        }
    }
    const std::filesystem::path pieces = root / "Prefabs" / "Scenery";
    std::filesystem::create_directories(pieces);
    std::filesystem::create_directories(root / "Prefabs" / "Track");
    for (const json& piece : SceneryPieces()) {
        std::ofstream out(pieces / (piece["name"].get<std::string>() + ".json"));
        out << piece.dump() << "\n";
        if (!out) {
            std::cerr << "GenStages: cannot write " << pieces << "\n";
            return 1;
        }
    }
    for (const json& gate : {StartGate(), FinishGate()}) {
        std::ofstream out(root / "Prefabs" / "Track" / (gate["name"].get<std::string>() + ".json"));
        out << gate.dump() << "\n";
        if (!out) {
            std::cerr << "GenStages: cannot write the gates\n";
            return 1;
        }
    }
    const std::filesystem::path textures = root / "Textures";
    std::filesystem::create_directories(textures);
    constexpr int Size = 64;
    const std::vector<unsigned char> px = PinwheelPixels(Size);
    if (!stbi_write_png((textures / "Pinwheel.png").string().c_str(), Size, Size, 4, px.data(), Size * 4)) {
        std::cerr << "GenStages: cannot write " << textures << "\n";
        return 1;
    }
    std::cout << "GenStages: wrote 50 stages, the scenery and its texture under " << root << "\n";
    return 0;
}
