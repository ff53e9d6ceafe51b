// Writes the stage templates assets/Prefabs/Stage/Stage_1001.json ... Stage_1050.json.
// Deterministic: the same build writes the same files, without spaces or line breaks inside a stage (the
// game parses them at every race start). Usage: GenStages [assets-dir]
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
    json finish = {
        {"name", "roads_finish"},
        {"position", Vec(0, endY, length)},
        {"children",
         {// Tall enough that no double jump carries a racer over it.
          Box("Success", "Success", Vec(0, 20, 0), Vec(TrackWidth + 2, 40, 1), "Materials/Finish", true,
              false),
          Box("Arch_L", "", Vec(-TrackWidth / 2 - 0.3f, 2.5f, 0), Vec(0.5f, 5, 0.5f), "Materials/Finish"),
          Box("Arch_R", "", Vec(TrackWidth / 2 + 0.3f, 2.5f, 0), Vec(0.5f, 5, 0.5f), "Materials/Finish"),
          Box("Arch_Top", "", Vec(0, 5.2f, 0), Vec(TrackWidth + 1.1f, 0.6f, 0.5f), "Materials/Finish")}}};
    json horizon = {
        {"name", "Horizon_ground"},
        {"position", Vec(0, endY - 14, length / 2)},
        {"components",
         json::array({{{"type", "MeshFilter"}, {"shape", "Plane"}, {"size", Vec(600, 1, length + 800)}},
                      {{"type", "MeshRenderer"}, {"material", "Materials/Horizon"}}})}};
    // Below the track: falling is a silent death ("Death" with a second part).
    json fall = Box("FallZone", "Death_Fall", Vec(0, endY - 9, length / 2 + 100), Vec(200, 2, length + 600),
                    "", false, false);
    return {{"name", "Stage_" + std::to_string(1000 + n)},
            {"children", {roads, track, start, finish, horizon, fall}}};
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
    std::cout << "GenStages: wrote 50 stages to " << dir << "\n";
    return 0;
}
