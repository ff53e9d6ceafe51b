// GenRacers, one section of it (see tools/racers/Racers.h).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/racers/Racers.h"

namespace racers {

// ---------------------------------------------------------------------------------------------------------
// Poles: 4 units long, lying along +z from 1 unit behind the grip to 3 ahead. The grip is the bone "Bone001"
// (the racer rides it while vaulting); the 3 units ahead of it are a chain of four bones that bend.

constexpr int PoleBones = 4;
constexpr double PoleSegment = 0.75;  // 4 x 0.75 = the 3 units ahead of the grip
const V PoleGrip{0, 0.9, -0.22};      // rest pose under the root: where a running racer holds it
const char* PoleControllerPath = "Animations/Stick/Stick";
const std::string PoleClipDir = "Animations/Stick/Clips/";

std::string PoleBonePath(int k) {
    std::string p;
    for (int i = 0; i <= k; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Bone%03d", i + 1);
        p += (i ? "/" : "") + std::string(name);
    }
    return p;
}

struct Band {
    double from, to;  // along the pole, 0 = back end, 1 = grip, 4 = tip
    Rgb colour;
};

/// Where along the pole bone k starts (bone 0 carries the part behind the grip too).
double BoneStart(int k) {
    return k == 0 ? 0 : 1 + PoleSegment * k;
}
double BoneEnd(int k) {
    return 1 + PoleSegment * (k + 1);
}

/// The band's pieces, one per bone it crosses, each in that bone's space.
void PoleBand(json& parts, const Band& b, double r) {
    for (int k = 0; k < PoleBones; ++k) {
        const double from = std::max(b.from, BoneStart(k)), to = std::min(b.to, BoneEnd(k));
        if (to <= from + 1e-9) continue;
        const double origin = 1 + PoleSegment * k;
        parts.push_back({{"shape", "Cylinder"},
                         {"bone", k},
                         {"radius", R(r)},
                         {"height", R(to - from)},
                         {"position", Vec({0, 0, (from + to) / 2 - origin})},
                         {"rotation", Vec({90, 0, 0})},
                         {"color", Col(b.colour)}});
    }
}

/// Alternating bands of `len` over the whole pole.
std::vector<Band> Stripes(Rgb a, Rgb b, double len) {
    std::vector<Band> v;
    int i = 0;
    for (double s = 0; s < 4 - 1e-6; s += len, ++i) v.push_back({s, std::min(4.0, s + len), i % 2 ? b : a});
    return v;
}

/// Local Euler x angle (degrees) that turns a bone's +z to the direction at `psi` radians above +z.
double TiltX(double psi) {
    return -psi * 180.0 / M_PI;
}

/// One frame of the vault: the grip at `g` (y, z under the root) and the tip planted at `p`. The chain bends
/// with an equal turn at each joint so that its end lands exactly on `p`, bowing forward and up.
struct PolePose {
    double gripY, gripZ, firstTilt, turn;  // tilts in degrees
};
PolePose Bend(double gy, double gz, double py, double pz) {
    const double dy = py - gy, dz = pz - gz;
    const double chord = std::min(std::hypot(dy, dz), PoleBones * PoleSegment);
    // chord(beta) = s * sin(N beta / 2) / sin(beta / 2) falls from N s at beta = 0; find beta by halving.
    double lo = 0, hi = 2 * M_PI / PoleBones;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        const double c = PoleSegment * std::sin(PoleBones * mid / 2) / std::sin(mid / 2);
        (c > chord ? lo : hi) = mid;
    }
    const double beta = (lo + hi) / 2;
    const double psiChord = std::atan2(dy, dz);
    const double psi1 = psiChord + (PoleBones - 1) * beta / 2;  // starts above the chord, turns down
    return {gy, gz, TiltX(psi1), TiltX(-beta)};
}

/// A pose's curves at time t, appended key by key.
struct PoleCurves {
    std::vector<Key> grip, tilt[PoleBones];
    void Add(double t, const PolePose& p) {
        grip.push_back({t, 0, p.gripY, p.gripZ});
        tilt[0].push_back({t, p.firstTilt, 0, 0});
        for (int k = 1; k < PoleBones; ++k) tilt[k].push_back({t, p.turn, 0, 0});
    }
    json Curves() const {
        json c = json::array();
        auto curve = [](int k, const char* property, const std::vector<Key>& keys) {
            json ks = json::array();
            for (const Key& e : keys) ks.push_back(json::array({R(e.t), R(e.x), R(e.y), R(e.z)}));
            return json{
                {"path", PoleBonePath(k)}, {"property", property}, {"interp", "linear"}, {"keys", ks}};
        };
        c.push_back(curve(0, "position", grip));
        for (int k = 0; k < PoleBones; ++k) c.push_back(curve(k, "rotation", tilt[k]));
        return c;
    }
};

json StickRunClip() {
    // Carried level; the tip flexes a little with each stride.
    PoleCurves c;
    for (double t : {0.0, 0.15, 0.3, 0.45, 0.6}) {
        const double flex = (t == 0.15 || t == 0.45) ? 1.2 : 0;
        c.Add(t, {PoleGrip.y, PoleGrip.z, 0, flex});
    }
    return {{"length", 0.6}, {"loop", true}, {"curves", c.Curves()}};
}

/// Seconds into "StickJump" at which the pole lets the racer go, and at which the clip ends.
constexpr double PoleRelease = 0.75, PoleJumpLength = 1.2;

json StickJumpClip() {
    // The tip is planted on the ground ahead; the grip swings up around it on a bending pole, past the
    // vertical, and the pole straightens as it lets the racer go. The pose is held after the release.
    constexpr double plantY = 0, plantZ = 2.85;
    struct Swing {
        double t, elevation, chord;  // elevation of the grip seen from the tip, degrees
    };
    const Swing swing[] = {
        {0.12, 18.7, 2.96}, {0.3, 35, 2.45}, {0.45, 55, 2.3}, {0.6, 78, 2.6}, {PoleRelease, 95, 2.97}};
    PoleCurves c;
    c.Add(0, {PoleGrip.y, PoleGrip.z, 0, 0});
    for (size_t i = 0; i < std::size(swing); ++i) {
        // Sample between keys so the linear curves follow the arc.
        const Swing a = i ? swing[i - 1] : swing[0];
        const Swing& b = swing[i];
        const int steps = i ? 3 : 1;
        for (int s = 1; s <= steps; ++s) {
            const double f = static_cast<double>(s) / steps;
            const double t = a.t + (b.t - a.t) * f;
            const double e = (a.elevation + (b.elevation - a.elevation) * f) * M_PI / 180;
            const double ch = a.chord + (b.chord - a.chord) * f;
            const double gy = plantY + ch * std::sin(e), gz = plantZ - ch * std::cos(e);
            c.Add(t, Bend(gy, gz, plantY, plantZ));
        }
    }
    const PolePose last = Bend(plantY + 2.97 * std::sin(95 * M_PI / 180),
                               plantZ - 2.97 * std::cos(95 * M_PI / 180), plantY, plantZ);
    c.Add(PoleJumpLength, last);
    return {{"length", PoleJumpLength},
            {"loop", false},
            {"curves", c.Curves()},
            {"events",
             {{{"time", PoleRelease}, {"function", "EndPoleJump"}},
              {{"time", PoleJumpLength - 0.01}, {"function", "JumpAniEventEnd"}}}}};
}

json StickSkinClip() {
    // The shop's idle: the pole bobs a little at the grip and its tip flexes slowly.
    PoleCurves c;
    c.Add(0, {PoleGrip.y, PoleGrip.z, 0, 0});
    c.Add(1, {PoleGrip.y + 0.04, PoleGrip.z, -1, 1.5});
    c.Add(2, {PoleGrip.y, PoleGrip.z, 0, 0});
    return {{"length", 2}, {"loop", true}, {"curves", c.Curves()}};
}

void WritePoleAnimation(const fs::path& root) {
    Write(root, PoleClipDir + "StickRun", StickRunClip());
    Write(root, PoleClipDir + "StickJump", StickJumpClip());
    Write(root, PoleClipDir + "StickSkin", StickSkinClip());
    // "Empty" animates nothing: the bones go back to the straight rest pose.
    const json controller = {{"defaultState", "StickRun"},
                             {"states",
                              {{{"name", "StickRun"}, {"clip", PoleClipDir + "StickRun"}},
                               {{"name", "StickJump"}, {"clip", PoleClipDir + "StickJump"}},
                               {{"name", "Empty"}},
                               {{"name", "StickSkin"}, {"clip", PoleClipDir + "StickSkin"}}}}};
    Write(root, PoleControllerPath, controller);
}

json PoleBoneTree(int k) {
    char name[16];
    std::snprintf(name, sizeof name, "Bone%03d", k + 1);
    json o = {{"name", name}, {"position", Vec(k == 0 ? PoleGrip : V{0, 0, PoleSegment})}};
    if (k + 1 < PoleBones) o["children"] = {PoleBoneTree(k + 1)};
    return o;
}

void WritePoles(const fs::path& root) {
    constexpr double r = 0.035;
    const Rgb wood{0.78, 0.58, 0.36}, grip{0.22, 0.16, 0.12};
    std::vector<std::vector<Band>> looks;
    looks.push_back({{0, 4, wood}, {0.7, 1.3, grip}, {0, 0.08, Darker(wood)}, {3.92, 4, Darker(wood)}});
    looks.push_back(Stripes({0.9, 0.12, 0.15}, White, 0.25));
    looks.push_back({{0, 4, {0.15, 0.45, 0.92}}, {0, 0.3, White}, {3.7, 4, White}, {0.75, 1.25, White}});
    looks.push_back(Stripes({1, 0.82, 0.08}, Black, 0.2));
    {
        const Rgb rainbow[] = {{0.92, 0.15, 0.15}, {1, 0.55, 0.1},    {1, 0.9, 0.15},  {0.25, 0.8, 0.3},
                               {0.2, 0.5, 0.95},   {0.35, 0.25, 0.8}, {0.7, 0.3, 0.85}};
        std::vector<Band> v;
        for (int i = 0; i < 7; ++i) v.push_back({4.0 * i / 7, 4.0 * (i + 1) / 7, rainbow[i]});
        looks.push_back(v);
    }
    looks.push_back({{0, 4, {0.45, 0.7, 0.3}}});  // bamboo; its rings are added below
    looks.push_back({{0, 4, Gold}, {0.7, 1.3, Black}, {0, 0.12, Black}, {3.88, 4, Black}});
    {
        std::vector<Band> v = {{0, 4, {0.5, 0.2, 0.75}}};
        for (double s = 0.2; s < 3.9; s += 0.4) v.push_back({s, s + 0.08, {1, 0.55, 0.8}});
        looks.push_back(v);
    }
    looks.push_back({{0, 4, {0.76, 0.79, 0.83}},
                     {0.7, 1.3, {1, 0.5, 0.1}},
                     {0, 0.25, {0.1, 0.85, 0.95}},
                     {3.75, 4, {0.1, 0.85, 0.95}}});

    json bones = json::array();
    for (int k = 0; k < PoleBones; ++k) bones.push_back(PoleBonePath(k));
    for (size_t i = 0; i < looks.size(); ++i) {
        json parts = json::array();
        // A first band over the whole length is the shaft; the bands on top of it are a hair thicker.
        const std::vector<Band>& d = looks[i];
        const bool shaft = d.size() > 1 && d[0].from == 0 && d[0].to == 4;
        for (size_t k = 0; k < d.size(); ++k) PoleBand(parts, d[k], shaft && k > 0 ? r + 0.003 : r);
        // A ball on each joint of the chain keeps the bent pole closed.
        for (int k = 1; k < PoleBones; ++k)
            parts.push_back(
                {{"shape", "Sphere"}, {"bone", k}, {"radius", R(r)}, {"color", Col(d[0].colour)}});
        if (i == 5)
            for (double s = 0.5; s < 3.9; s += 0.5) {
                const int k = s < BoneEnd(0) ? 0 : static_cast<int>((s - 1) / PoleSegment);
                parts.push_back({{"shape", "Torus"},
                                 {"bone", k},
                                 {"radius", r},
                                 {"tube", 0.01},
                                 {"position", Vec({0, 0, s - 1 - PoleSegment * k})},
                                 {"rotation", Vec({90, 0, 0})},
                                 {"color", Col({0.3, 0.5, 0.2})}});
            }
        char name[16];
        std::snprintf(name, sizeof name, "Stick_%02d", static_cast<int>(i + 1));
        // The box collider (off until the pole is thrown away) covers the straight pole.
        const json pole = {{"name", name},
                           {"components",
                            {{{"type", "Animator"}, {"controller", PoleControllerPath}},
                             {{"type", "SkinnedMeshRenderer"},
                              {"material", StandardMaterial(name)},
                              {"bones", bones},
                              {"parts", parts}},
                             {{"type", "BoxCollider"},
                              {"enabled", false},
                              {"center", Vec({0, PoleGrip.y, PoleGrip.z + 1})},
                              {"size", Vec({0.08, 0.08, 4})}}}},
                           {"children", {PoleBoneTree(0)}}};
        Write(root, std::string("Prefabs/Skins/Stick/") + name, pole);
    }
}

}  // namespace racers
