// Writes the racer content under the asset folder: the racer template "Prefabs/Player", the nine character
// skins with their rig, the shared animation controller with its clips, the racer effects, the dead body,
// the nine poles and the chest key with its sparkle. Deterministic: the same source writes the same bytes.
// Usage: GenRacers [assets-dir]
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------------------
// Numbers and text

/// Rounds to 4 decimals so that the files stay short and readable; never writes -0.
double R(double v) {
    const double r = std::round(v * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r;
}

struct V {
    double x = 0, y = 0, z = 0;
};
struct Rgb {
    double r, g, b;
};

json Vec(V v) {
    return json::array({R(v.x), R(v.y), R(v.z)});
}
json Vec2(double a, double b) {
    return json::array({R(a), R(b)});
}
json Col(Rgb c, double a = 1) {
    return json::array({R(c.r), R(c.g), R(c.b), R(a)});
}

/// A value printed on one line: numbers, strings, short lists of them and small objects made of them.
bool OneLine(const json& j) {
    if (j.is_primitive()) return true;
    if (j.size() > 24) return false;
    for (const auto& e : j) {
        if (e.is_primitive()) continue;
        if (!e.is_array() || e.size() > 5) return false;
        for (const auto& x : e)
            if (!x.is_primitive()) return false;
    }
    return j.dump().size() <= 200;
}

/// Indented JSON in which every small value (a vector, a key, a mesh part) stays on one line.
void Print(std::string& out, const json& j, int depth) {
    if (OneLine(j)) {
        out += j.dump();
        return;
    }
    const std::string pad(static_cast<size_t>(depth + 1), ' ');
    const bool obj = j.is_object();
    out += obj ? "{\n" : "[\n";
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        out += pad;
        if (obj) out += json(it.key()).dump() + ": ";
        Print(out, it.value(), depth + 1);
        out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(depth), ' ') + (obj ? "}" : "]");
}

int written = 0;

void Write(const fs::path& root, const std::string& assetPath, const json& j) {
    const fs::path file = root / (assetPath + ".json");
    fs::create_directories(file.parent_path());
    std::string text;
    Print(text, j, 0);
    text += "\n";
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) {
        std::cerr << "GenRacers: cannot write " << file << "\n";
        std::exit(1);
    }
    ++written;
}

// ---------------------------------------------------------------------------------------------------------
// Colours

constexpr Rgb Black{0.06, 0.06, 0.07};
constexpr Rgb White{0.96, 0.96, 0.95};
constexpr Rgb Skin{0.98, 0.79, 0.65};
constexpr Rgb SkinTan{0.86, 0.62, 0.45};
constexpr Rgb Metal{0.55, 0.56, 0.6};
constexpr Rgb Gold{0.98, 0.78, 0.2};
constexpr Rgb Red{0.86, 0.12, 0.12};

Rgb Darker(Rgb c, double f = 0.75) {
    return {c.r * f, c.g * f, c.b * f};
}

// ---------------------------------------------------------------------------------------------------------
// The rig, shared by every character: rest pose with identity rotations, so bone space is world-aligned.
// Facing +z with +x on the racer's right; feet at y = 0, about 1.7 units tall.

enum Bone {
    Hips,  // "Bip001", where a picked-up pole is held
    Pelvis,
    Spine,
    Spine1,
    Neck,
    Head,
    LClavicle,
    LUpperArm,
    LForearm,
    LHand,
    LFinger,
    RClavicle,
    RUpperArm,
    RForearm,
    RHand,
    RFinger,
    LThigh,
    LCalf,
    LFoot,
    RThigh,
    RCalf,
    RFoot,
    BoneCount
};

struct BoneDef {
    const char* name;
    int parent;
    V at;  // local position under the parent
};

const BoneDef Rig[BoneCount] = {
    {"Bip001", -1, {0, 0.80, 0}},
    {"Bip001 Pelvis", Hips, {0, 0, 0}},
    {"Bip001 Spine", Pelvis, {0, 0.08, 0}},
    {"Bip001 Spine1", Spine, {0, 0.20, 0}},
    {"Bip001 Neck", Spine1, {0, 0.24, 0}},
    {"Bip001 Head", Neck, {0, 0.05, 0}},
    {"Bip001 L Clavicle", Neck, {-0.05, -0.04, 0}},
    {"Bip001 L UpperArm", LClavicle, {-0.185, 0, 0}},
    {"Bip001 L Forearm", LUpperArm, {0, -0.26, 0}},
    {"Bip001 L Hand", LForearm, {0, -0.24, 0}},
    {"Bip001 L Finger1", LHand, {0, -0.09, 0}},
    {"Bip001 R Clavicle", Neck, {0.05, -0.04, 0}},
    {"Bip001 R UpperArm", RClavicle, {0.185, 0, 0}},
    {"Bip001 R Forearm", RUpperArm, {0, -0.26, 0}},
    {"Bip001 R Hand", RForearm, {0, -0.24, 0}},
    {"Bip001 R Finger0", RHand, {0, -0.09, 0}},
    {"Bip001 L Thigh", Pelvis, {-0.095, -0.02, 0}},
    {"Bip001 L Calf", LThigh, {0, -0.38, 0}},
    {"Bip001 L Foot", LCalf, {0, -0.34, 0}},
    {"Bip001 R Thigh", Pelvis, {0.095, -0.02, 0}},
    {"Bip001 R Calf", RThigh, {0, -0.38, 0}},
    {"Bip001 R Foot", RCalf, {0, -0.34, 0}},
};

std::string BonePath(int b) {
    std::string p = Rig[b].name;
    for (int q = Rig[b].parent; q >= 0; q = Rig[q].parent) p = std::string(Rig[q].name) + "/" + p;
    return p;
}

/// Height of a bone's origin above the feet in the rest pose.
double BoneY(int b) {
    double y = 0;
    for (int q = b; q >= 0; q = Rig[q].parent) y += Rig[q].at.y;
    return y;
}

json BoneTree(int b) {
    json o = {{"name", Rig[b].name}, {"position", Vec(Rig[b].at)}};
    json kids = json::array();
    for (int c = 0; c < BoneCount; ++c)
        if (Rig[c].parent == b) kids.push_back(BoneTree(c));
    if (!kids.empty()) o["children"] = kids;
    return o;
}

// ---------------------------------------------------------------------------------------------------------
// Mesh parts, each placed in the space of its bone

using Parts = std::vector<json>;

json Part(const char* shape, int bone, V at, Rgb c, V rot = {}, V scale = {1, 1, 1}) {
    json p = {{"shape", shape}, {"bone", bone}, {"position", Vec(at)}};
    if (rot.x != 0 || rot.y != 0 || rot.z != 0) p["rotation"] = Vec(rot);
    if (scale.x != 1 || scale.y != 1 || scale.z != 1) p["scale"] = Vec(scale);
    p["color"] = Col(c);
    return p;
}
json Box(int bone, V at, V size, Rgb c, V rot = {}) {
    json p = Part("Box", bone, at, c, rot);
    p["size"] = Vec(size);
    return p;
}
json Sph(int bone, V at, double r, Rgb c, V scale = {1, 1, 1}) {
    json p = Part("Sphere", bone, at, c, {}, scale);
    p["radius"] = R(r);
    return p;
}
json Cap(int bone, V at, double r, double h, Rgb c, V rot = {}) {
    json p = Part("Capsule", bone, at, c, rot);
    p["radius"] = R(r);
    p["height"] = R(h);
    return p;
}
json Cyl(int bone, V at, double r, double h, Rgb c, V rot = {}, int segments = 0) {
    json p = Part("Cylinder", bone, at, c, rot);
    p["radius"] = R(r);
    p["height"] = R(h);
    if (segments > 0) p["segments"] = segments;
    return p;
}
json Cone(int bone, V at, double r, double h, Rgb c, V rot = {}, int segments = 0, V scale = {1, 1, 1}) {
    json p = Part("Cone", bone, at, c, rot, scale);
    p["radius"] = R(r);
    p["height"] = R(h);
    if (segments > 0) p["segments"] = segments;
    return p;
}
json Tor(int bone, V at, double r, double tube, Rgb c, V rot = {}) {
    json p = Part("Torus", bone, at, c, rot);
    p["radius"] = R(r);
    p["tube"] = R(tube);
    return p;
}

/// Mirror of a left-side bone (and its x offsets) for the right side.
int Right(int b) {
    return b - LClavicle + RClavicle;
}
int RightLeg(int b) {
    return b - LThigh + RThigh;
}

/// Calls fn(bone, side) for the left (side -1) and right (side +1) arm bone `leftBone`.
template <class F>
void BothArms(int leftBone, F&& fn) {
    fn(leftBone, -1.0);
    fn(Right(leftBone), 1.0);
}
template <class F>
void BothLegs(int leftBone, F&& fn) {
    fn(leftBone, -1.0);
    fn(RightLeg(leftBone), 1.0);
}

/// A box split into horizontal bands of `band` height that alternate a/b by height above the feet, so
/// stripes line up across the body in the rest pose.
void StripedBox(Parts& p, int bone, V at, V size, Rgb a, Rgb b, double band) {
    const double base = BoneY(bone);
    double lo = base + at.y - size.y / 2;
    const double hi = base + at.y + size.y / 2;
    while (lo < hi - 1e-6) {
        const double k = std::floor(lo / band + 1e-6);
        const double top = std::min(hi, (k + 1) * band);
        const Rgb c = static_cast<long>(k) % 2 == 0 ? a : b;
        p.push_back(Box(bone, {at.x, (lo + top) / 2 - base, at.z}, {size.x, top - lo, size.z}, c));
        lo = top;
    }
}

/// A limb (round, hanging down from its bone) from local y0 down to y1, striped like StripedBox.
void StripedLimb(Parts& p, int bone, double r, double y0, double y1, Rgb a, Rgb b, double band) {
    const double base = BoneY(bone);
    auto colourAt = [&](double y) {
        return static_cast<long>(std::floor((base + y) / band + 1e-6)) % 2 == 0 ? a : b;
    };
    p.push_back(Sph(bone, {0, y0, 0}, r, colourAt(y0 - 1e-4)));
    p.push_back(Sph(bone, {0, y1, 0}, r, colourAt(y1 + 1e-4)));
    double top = y0;
    while (top > y1 + 1e-6) {
        const double k = std::floor((base + top) / band - 1e-6);
        const double lo = std::max(y1, k * band - base);
        p.push_back(Cyl(bone, {0, (top + lo) / 2, 0}, r, top - lo, colourAt((top + lo) / 2), {}, 12));
        top = lo;
    }
}

// The usual body, piece by piece; characters swap or add pieces.

void NeckPiece(Parts& p, Rgb skin, double r = 0.055) {
    p.push_back(Cyl(Neck, {0, 0.03, 0}, r, 0.1, skin));
}

void Face(Parts& p, Rgb skin, Rgb eyes = Black, bool nose = true, bool mouth = true) {
    p.push_back(Sph(Head, {0, 0.15, 0}, 0.17, skin));
    p.push_back(Sph(Head, {-0.06, 0.17, 0.148}, 0.026, eyes));
    p.push_back(Sph(Head, {0.06, 0.17, 0.148}, 0.026, eyes));
    if (nose) p.push_back(Sph(Head, {0, 0.12, 0.168}, 0.028, Darker(skin, 0.92)));
    if (mouth) p.push_back(Box(Head, {0, 0.075, 0.152}, {0.06, 0.014, 0.02}, Darker(skin, 0.55)));
}

void Hair(Parts& p, Rgb hair) {
    p.push_back(Sph(Head, {0, 0.185, -0.028}, 0.178, hair, {1.02, 0.92, 1}));
}

void Torso(Parts& p, Rgb hips, Rgb belly, Rgb chest) {
    p.push_back(Box(Pelvis, {0, -0.02, 0}, {0.32, 0.2, 0.2}, hips));
    p.push_back(Box(Spine, {0, 0.1, 0}, {0.31, 0.22, 0.19}, belly));
    p.push_back(Box(Spine1, {0, 0.12, 0}, {0.37, 0.26, 0.22}, chest));
}

void Arms(Parts& p, Rgb upper, Rgb fore, Rgb hand, double r = 0.055) {
    BothArms(LUpperArm, [&](int b, double) {
        p.push_back(Sph(b, {0, -0.01, 0}, r + 0.008, upper));
        p.push_back(Cap(b, {0, -0.13, 0}, r, 0.3, upper));
    });
    BothArms(LForearm, [&](int b, double) { p.push_back(Cap(b, {0, -0.12, 0}, r - 0.005, 0.28, fore)); });
    BothArms(LHand, [&](int b, double) { p.push_back(Sph(b, {0, -0.05, 0}, r + 0.005, hand)); });
}

void Legs(Parts& p, Rgb thigh, Rgb calf, double r = 0.078) {
    BothLegs(LThigh, [&](int b, double) { p.push_back(Cap(b, {0, -0.19, 0}, r, 0.44, thigh)); });
    BothLegs(LCalf, [&](int b, double) { p.push_back(Cap(b, {0, -0.17, 0}, r - 0.012, 0.4, calf)); });
}

void Shoes(Parts& p, Rgb shoe, Rgb sole) {
    BothLegs(LFoot, [&](int b, double) {
        p.push_back(Box(b, {0, 0.0025, 0.045}, {0.12, 0.065, 0.24}, shoe));
        p.push_back(Box(b, {0, -0.045, 0.05}, {0.125, 0.03, 0.26}, sole));
    });
}

// ---------------------------------------------------------------------------------------------------------
// The nine characters

Parts Prisoner() {
    const Rgb orange{1.0, 0.48, 0.06};
    Parts p;
    NeckPiece(p, Skin);
    Face(p, Skin);
    Hair(p, {0.32, 0.3, 0.28});  // a buzz cut
    constexpr double band = 0.075;
    StripedBox(p, Pelvis, {0, -0.02, 0}, {0.32, 0.2, 0.2}, orange, White, band);
    StripedBox(p, Spine, {0, 0.1, 0}, {0.31, 0.22, 0.19}, orange, White, band);
    StripedBox(p, Spine1, {0, 0.12, 0}, {0.37, 0.26, 0.22}, orange, White, band);
    // Inmate number on the chest.
    p.push_back(Box(Spine1, {0.08, 0.16, 0.112}, {0.1, 0.06, 0.01}, White));
    for (int i = 0; i < 3; ++i)
        p.push_back(Box(Spine1, {0.055 + 0.025 * i, 0.16, 0.118}, {0.01, 0.04, 0.006}, Black));
    BothArms(LUpperArm, [&](int b, double) { StripedLimb(p, b, 0.056, -0.01, -0.22, orange, White, band); });
    BothArms(LForearm, [&](int b, double) { StripedLimb(p, b, 0.05, 0, -0.2, orange, White, band); });
    BothArms(LHand, [&](int b, double) { p.push_back(Sph(b, {0, -0.05, 0}, 0.06, Skin)); });
    BothLegs(LThigh, [&](int b, double) { StripedLimb(p, b, 0.078, -0.03, -0.34, orange, White, band); });
    BothLegs(LCalf, [&](int b, double) { StripedLimb(p, b, 0.066, 0, -0.3, orange, White, band); });
    Shoes(p, Black, {0.25, 0.25, 0.25});
    // Ball and chain on the left ankle.
    p.push_back(Tor(LCalf, {0, -0.3, 0}, 0.075, 0.02, Metal));
    const V links[] = {{-0.03, 0.08, -0.1}, {-0.035, 0.07, -0.16}, {-0.04, 0.06, -0.22}};
    for (int i = 0; i < 3; ++i)
        p.push_back(Tor(LFoot, links[i], 0.028, 0.009, Metal, i % 2 ? V{0, 0, 90} : V{90, 0, 0}));
    p.push_back(Sph(LFoot, {-0.045, 0.04, -0.32}, 0.1, {0.12, 0.12, 0.13}));
    return p;
}

Parts Basic() {
    const Rgb shirt{0.2, 0.55, 0.95}, shorts{0.14, 0.17, 0.34};
    Parts p;
    NeckPiece(p, Skin);
    Face(p, Skin);
    Hair(p, {0.38, 0.23, 0.12});
    Torso(p, shorts, shirt, shirt);
    p.push_back(Box(Spine1, {0, 0.245, 0}, {0.2, 0.02, 0.16}, Darker(shirt)));  // collar
    Arms(p, shirt, Skin, Skin);
    Legs(p, shorts, Skin);
    BothLegs(LCalf, [&](int b, double) { p.push_back(Cyl(b, {0, -0.3, 0}, 0.058, 0.08, White)); });  // socks
    Shoes(p, {0.92, 0.22, 0.2}, White);
    return p;
}

Parts Diver() {
    const Rgb suit{0.09, 0.09, 0.11}, stripe{0.1, 0.5, 0.98}, yellow{1.0, 0.82, 0.1}, lens{0.55, 0.88, 1.0};
    Parts p;
    NeckPiece(p, suit);
    Face(p, Skin, Black, true, false);
    p.push_back(Sph(Head, {0, 0.165, -0.03}, 0.18, suit, {1.03, 1, 1}));  // hood
    // Mask with its strap, snorkel on the right.
    p.push_back(Box(Head, {0, 0.175, 0.145}, {0.27, 0.115, 0.05}, yellow));
    p.push_back(Box(Head, {0, 0.175, 0.168}, {0.23, 0.082, 0.03}, lens));
    p.push_back(Tor(Head, {0, 0.18, -0.01}, 0.178, 0.016, yellow));
    p.push_back(Cyl(Head, {0.185, 0.25, 0.05}, 0.022, 0.36, {1.0, 0.45, 0.1}));
    p.push_back(Sph(Head, {0.185, 0.43, 0.05}, 0.026, {1.0, 0.45, 0.1}));
    p.push_back(Box(Head, {0.11, 0.07, 0.14}, {0.16, 0.03, 0.035}, {1.0, 0.45, 0.1}));
    Torso(p, suit, suit, suit);
    p.push_back(Box(Spine1, {0, 0.07, 0}, {0.38, 0.05, 0.23}, stripe));
    p.push_back(Box(Spine, {0, 0.05, 0}, {0.32, 0.03, 0.2}, stripe));
    Arms(p, suit, suit, suit);
    BothArms(LForearm, [&](int b, double) { p.push_back(Tor(b, {0, -0.22, 0}, 0.052, 0.012, stripe)); });
    Legs(p, suit, suit);
    BothLegs(LThigh, [&](int b, double s) {
        p.push_back(Box(b, {s * 0.072, -0.19, 0}, {0.02, 0.36, 0.04}, stripe));
    });
    // Fins.
    BothLegs(LFoot, [&](int b, double) {
        p.push_back(Box(b, {0, 0.0, 0.02}, {0.12, 0.08, 0.17}, suit));
        p.push_back(Box(b, {0, -0.04, 0.16}, {0.17, 0.035, 0.44}, yellow));
    });
    // Air tank on the back.
    p.push_back(Cyl(Spine1, {0, 0.06, -0.2}, 0.09, 0.44, yellow));
    p.push_back(Sph(Spine1, {0, 0.28, -0.2}, 0.09, yellow, {1, 0.5, 1}));
    p.push_back(Cyl(Spine1, {0, 0.33, -0.2}, 0.03, 0.07, Metal));
    p.push_back(Box(Spine1, {0, 0.1, -0.12}, {0.3, 0.04, 0.04}, Black));
    return p;
}

Parts Frank() {
    const Rgb green{0.5, 0.72, 0.38}, jacket{0.2, 0.2, 0.23}, trousers{0.32, 0.28, 0.25};
    Parts p;
    p.push_back(Cyl(Neck, {0, 0.03, 0}, 0.07, 0.1, green));
    // The flat, square head with its flat black hair and fringe.
    p.push_back(Box(Head, {0, 0.15, 0}, {0.3, 0.32, 0.28}, green));
    p.push_back(Box(Head, {0, 0.33, -0.01}, {0.32, 0.05, 0.31}, Black));
    p.push_back(Box(Head, {0, 0.23, -0.148}, {0.32, 0.2, 0.03}, Black));
    for (int i = -1; i <= 1; ++i)
        p.push_back(
            Box(Head, {0.1 * i, 0.29 + 0.01 * (i % 2), 0.142}, {0.1, 0.05 + 0.015 * (i % 2), 0.03}, Black));
    p.push_back(Box(Head, {0, 0.215, 0.146}, {0.26, 0.03, 0.03}, Darker(green, 0.6)));  // brow
    p.push_back(Sph(Head, {-0.07, 0.17, 0.138}, 0.024, Black));
    p.push_back(Sph(Head, {0.07, 0.17, 0.138}, 0.024, Black));
    p.push_back(Box(Head, {0, 0.07, 0.142}, {0.13, 0.014, 0.01}, Black));
    p.push_back(Box(Head, {-0.05, 0.255, 0.143}, {0.12, 0.01, 0.01}, Black));  // scar and stitches
    for (int i = 0; i < 4; ++i)
        p.push_back(Box(Head, {-0.095 + 0.03 * i, 0.255, 0.146}, {0.006, 0.035, 0.008}, Black));
    // Neck bolts.
    for (double s : {-1.0, 1.0}) {
        p.push_back(Cyl(Neck, {s * 0.09, 0.04, 0}, 0.02, 0.1, Metal, {0, 0, 90}));
        p.push_back(Cyl(Neck, {s * 0.14, 0.04, 0}, 0.036, 0.03, Darker(Metal, 0.8), {0, 0, 90}, 6));
    }
    Torso(p, trousers, jacket, jacket);
    p.push_back(
        Box(Spine1, {0, 0.12, 0.112}, {0.1, 0.24, 0.01}, {0.4, 0.38, 0.36}));  // shirt under the jacket
    BothArms(LUpperArm, [&](int b, double) { p.push_back(Sph(b, {0, 0, 0}, 0.08, jacket)); });
    Arms(p, jacket, jacket, green, 0.06);
    Legs(p, trousers, trousers, 0.082);
    BothLegs(LCalf, [&](int b, double) { p.push_back(Cyl(b, {0, -0.25, 0}, 0.075, 0.14, Black)); });
    BothLegs(LFoot, [&](int b, double) {
        p.push_back(Box(b, {0, 0.015, 0.05}, {0.15, 0.11, 0.28}, Black));
        p.push_back(Box(b, {0, -0.045, 0.05}, {0.16, 0.03, 0.3}, {0.25, 0.22, 0.2}));
    });
    return p;
}

Parts Chef() {
    const Rgb jacket{0.98, 0.98, 0.97}, pants{0.28, 0.28, 0.31}, hat{1.0, 1.0, 1.0};
    Parts p;
    NeckPiece(p, Skin);
    Face(p, Skin);
    p.push_back(Sph(Head, {0, 0.17, -0.05}, 0.165, {0.45, 0.3, 0.18}));  // hair under the hat
    for (double s : {-1.0, 1.0})                                         // moustache
        p.push_back(Cap(Head, {s * 0.04, 0.097, 0.168}, 0.018, 0.08, {0.4, 0.25, 0.12}, {0, 0, s * 70}));
    // The tall toque.
    p.push_back(Cyl(Head, {0, 0.315, 0}, 0.152, 0.08, hat));
    p.push_back(Cyl(Head, {0, 0.42, 0}, 0.158, 0.16, hat));
    p.push_back(Sph(Head, {0, 0.52, 0}, 0.2, hat, {1, 0.55, 1}));
    for (int i = 0; i < 6; ++i) {
        const double a = i * 3.14159265358979 / 3;
        p.push_back(Sph(Head, {0.13 * std::sin(a), 0.52, 0.13 * std::cos(a)}, 0.09, hat));
    }
    Torso(p, pants, jacket, jacket);
    p.push_back(Tor(Neck, {0, 0.0, 0.01}, 0.07, 0.028, Red));  // neckerchief
    for (double x : {-0.06, 0.06})                             // double row of buttons
        for (int i = 0; i < 3; ++i) p.push_back(Sph(Spine1, {x, 0.03 + 0.075 * i, 0.11}, 0.015, Black));
    p.push_back(Box(Spine, {0, 0.0, 0.0}, {0.325, 0.04, 0.2}, {0.85, 0.85, 0.84}));  // apron string
    Arms(p, jacket, jacket, Skin);
    Legs(p, pants, pants);
    Shoes(p, Black, {0.2, 0.2, 0.2});
    return p;
}

Parts Vampire() {
    const Rgb pale{0.86, 0.88, 0.93}, suit{0.08, 0.08, 0.1}, blood{0.8, 0.04, 0.08};
    Parts p;
    NeckPiece(p, pale);
    Face(p, pale, blood, true, false);
    Hair(p, {0.03, 0.03, 0.04});
    p.push_back(
        Cone(Head, {0, 0.245, 0.148}, 0.04, 0.08, {0.03, 0.03, 0.04}, {180, 0, 0}, 4));  // widow's peak
    for (double s : {-1.0, 1.0}) {
        p.push_back(
            Box(Head, {s * 0.065, 0.215, 0.154}, {0.07, 0.015, 0.02}, Black, {0, 0, -s * 15}));  // brows
        p.push_back(Cone(Head, {s * 0.025, 0.062, 0.158}, 0.012, 0.04, White, {180, 0, 0}, 6));  // fangs
    }
    p.push_back(Box(Head, {0, 0.082, 0.152}, {0.08, 0.012, 0.02}, {0.45, 0.05, 0.08}));
    Torso(p, suit, suit, suit);
    p.push_back(Box(Spine1, {0, 0.12, 0.108}, {0.12, 0.24, 0.015}, White));
    p.push_back(Sph(Spine1, {0, 0.2, 0.12}, 0.026, blood));
    // High red collar standing behind the neck.
    p.push_back(Box(Spine1, {0, 0.33, -0.11}, {0.38, 0.22, 0.025}, blood, {-20, 0, 0}));
    for (double s : {-1.0, 1.0})
        p.push_back(Box(Spine1, {s * 0.17, 0.31, -0.04}, {0.025, 0.18, 0.15}, blood, {0, s * 20, s * 10}));
    // Cape: black outside, red lining.
    p.push_back(Box(Spine1, {0, -0.23, -0.2}, {0.62, 0.9, 0.025}, suit, {15, 0, 0}));
    p.push_back(Box(Spine1, {0, -0.23, -0.185}, {0.58, 0.86, 0.012}, blood, {15, 0, 0}));
    Arms(p, suit, suit, pale);
    Legs(p, suit, suit);
    Shoes(p, {0.02, 0.02, 0.02}, {0.15, 0.15, 0.15});
    return p;
}

Parts Pirate() {
    const Rgb stripe{0.86, 0.1, 0.12}, trousers{0.4, 0.26, 0.13}, hat{0.07, 0.07, 0.08};
    Parts p;
    NeckPiece(p, SkinTan);
    Face(p, SkinTan, Black, true, false);
    p.push_back(Sph(Head, {0, 0.19, -0.03}, 0.176, Red, {1.02, 0.85, 1}));          // bandana under the hat
    p.push_back(Box(Head, {0, 0.035, 0.11}, {0.2, 0.1, 0.1}, {0.25, 0.14, 0.07}));  // beard
    // Eye patch over the right eye, its strap across the head.
    p.push_back(Cyl(Head, {0.062, 0.172, 0.158}, 0.042, 0.02, Black, {90, 0, 0}));
    p.push_back(Tor(Head, {0, 0.19, 0}, 0.174, 0.01, Black, {0, 0, 18}));
    p.push_back(Tor(Head, {-0.172, 0.09, 0}, 0.025, 0.007, Gold, {0, 0, 90}));  // earring
    // Tricorne: crown, brim and three upturned walls with gold trim.
    p.push_back(Cyl(Head, {0, 0.34, 0}, 0.15, 0.1, hat));
    p.push_back(Cyl(Head, {0, 0.295, 0}, 0.24, 0.025, hat));
    for (int i = 0; i < 3; ++i) {
        const double deg = 60 + 120 * i, a = deg * 3.14159265358979 / 180;
        p.push_back(
            Box(Head, {0.2 * std::sin(a), 0.35, 0.2 * std::cos(a)}, {0.36, 0.12, 0.03}, hat, {25, deg, 0}));
        p.push_back(Box(Head, {0.226 * std::sin(a), 0.405, 0.226 * std::cos(a)}, {0.36, 0.015, 0.035}, Gold,
                        {25, deg, 0}));
    }
    p.push_back(Sph(Head, {0, 0.36, 0.15}, 0.035, White));  // skull badge
    constexpr double band = 0.06;
    StripedBox(p, Spine, {0, 0.1, 0}, {0.31, 0.22, 0.19}, stripe, White, band);
    StripedBox(p, Spine1, {0, 0.12, 0}, {0.37, 0.26, 0.22}, stripe, White, band);
    p.push_back(Box(Pelvis, {0, -0.02, 0}, {0.32, 0.2, 0.2}, trousers));
    p.push_back(Box(Pelvis, {0, 0.06, 0}, {0.33, 0.055, 0.21}, Black));  // belt and buckle
    p.push_back(Box(Pelvis, {0, 0.06, 0.108}, {0.07, 0.05, 0.01}, Gold));
    BothArms(LUpperArm, [&](int b, double) { StripedLimb(p, b, 0.056, -0.01, -0.22, stripe, White, band); });
    BothArms(LForearm, [&](int b, double) { p.push_back(Cap(b, {0, -0.12, 0}, 0.05, 0.28, SkinTan)); });
    BothArms(LHand, [&](int b, double) { p.push_back(Sph(b, {0, -0.05, 0}, 0.06, SkinTan)); });
    Legs(p, trousers, Black);
    BothLegs(LCalf, [&](int b, double) {
        p.push_back(Cyl(b, {0, -0.04, 0}, 0.076, 0.07, {0.25, 0.16, 0.08}));
    });
    Shoes(p, Black, {0.2, 0.14, 0.08});
    return p;
}

Parts Cowboy() {
    const Rgb shirt{0.78, 0.18, 0.15}, vest{0.46, 0.28, 0.13}, jeans{0.2, 0.33, 0.62};
    const Rgb hat{0.62, 0.42, 0.2}, boot{0.42, 0.24, 0.1};
    Parts p;
    NeckPiece(p, SkinTan);
    Face(p, SkinTan);
    p.push_back(Sph(Head, {0, 0.17, -0.05}, 0.165, {0.3, 0.18, 0.08}));
    // Wide-brimmed hat with its sides curled up.
    p.push_back(Cyl(Head, {0, 0.285, 0}, 0.3, 0.025, hat, {}, 20));
    for (double s : {-1.0, 1.0})
        p.push_back(Box(Head, {s * 0.27, 0.315, 0}, {0.1, 0.022, 0.44}, hat, {0, 0, s * 30}));
    p.push_back(Cyl(Head, {0, 0.375, 0}, 0.14, 0.16, hat));
    p.push_back(Cyl(Head, {0, 0.315, 0}, 0.145, 0.035, {0.25, 0.15, 0.07}));
    p.push_back(Box(Head, {0, 0.455, 0}, {0.03, 0.02, 0.2}, Darker(hat, 0.7)));  // crease
    // Yellow neckerchief with its point in front.
    p.push_back(Tor(Neck, {0, 0.0, 0.01}, 0.065, 0.025, {0.98, 0.8, 0.15}));
    p.push_back(Cone(Spine1, {0, 0.2, 0.115}, 0.07, 0.09, {0.98, 0.8, 0.15}, {180, 0, 0}, 3, {1, 1, 0.3}));
    Torso(p, jeans, shirt, shirt);
    for (double s : {-1.0, 1.0}) {  // leather vest, open in front
        p.push_back(Box(Spine1, {s * 0.11, 0.12, 0.108}, {0.15, 0.26, 0.02}, vest));
        p.push_back(Box(Spine, {s * 0.1, 0.12, 0.098}, {0.13, 0.2, 0.02}, vest));
    }
    p.push_back(Box(Spine1, {0, 0.12, -0.108}, {0.38, 0.26, 0.02}, vest));
    p.push_back(Box(Spine, {0, 0.12, -0.098}, {0.32, 0.2, 0.02}, vest));
    p.push_back(Box(Spine1, {-0.11, 0.16, 0.12}, {0.05, 0.05, 0.008}, Gold));  // star badge
    p.push_back(Box(Spine1, {-0.11, 0.16, 0.12}, {0.05, 0.05, 0.008}, Gold, {0, 0, 45}));
    p.push_back(Box(Pelvis, {0, 0.06, 0}, {0.33, 0.055, 0.21}, {0.3, 0.17, 0.07}));  // belt and buckle
    p.push_back(Box(Pelvis, {0, 0.06, 0.108}, {0.09, 0.06, 0.012}, Gold));
    p.push_back(Tor(Pelvis, {0.12, -0.03, -0.13}, 0.09, 0.016, {0.82, 0.7, 0.45}, {90, 0, 0}));  // lasso
    Arms(p, shirt, shirt, SkinTan);
    Legs(p, jeans, jeans);
    BothLegs(LCalf, [&](int b, double) { p.push_back(Cyl(b, {0, -0.22, 0}, 0.074, 0.24, boot)); });
    BothLegs(LFoot, [&](int b, double) {
        p.push_back(Box(b, {0, 0.0, 0.05}, {0.13, 0.08, 0.26}, boot));
        p.push_back(Box(b, {0, -0.04, -0.05}, {0.1, 0.04, 0.07}, Black));       // heel
        p.push_back(Tor(b, {0, -0.02, -0.1}, 0.03, 0.008, Metal, {0, 0, 90}));  // spur
    });
    return p;
}

Parts Bear() {
    const Rgb fur{0.55, 0.34, 0.18}, light{0.87, 0.7, 0.48}, nose{0.08, 0.05, 0.04};
    Parts p;
    p.push_back(Cyl(Neck, {0, 0.03, 0}, 0.09, 0.1, fur));
    p.push_back(Sph(Head, {0, 0.15, 0}, 0.19, fur));
    for (double s : {-1.0, 1.0}) {
        p.push_back(Sph(Head, {s * 0.14, 0.3, -0.02}, 0.068, fur));
        p.push_back(Sph(Head, {s * 0.14, 0.3, 0.02}, 0.042, light, {1, 1, 0.5}));
        p.push_back(Sph(Head, {s * 0.07, 0.2, 0.165}, 0.024, Black));
    }
    p.push_back(Sph(Head, {0, 0.1, 0.15}, 0.088, light, {1.1, 0.8, 0.9}));  // snout
    p.push_back(Sph(Head, {0, 0.13, 0.225}, 0.034, nose, {1.2, 0.8, 1}));
    p.push_back(Box(Head, {0, 0.065, 0.222}, {0.05, 0.012, 0.012}, nose));
    // Round body with a light belly, and a tail.
    p.push_back(Sph(Pelvis, {0, 0.0, 0}, 0.19, fur, {1, 0.75, 0.85}));
    p.push_back(Sph(Spine, {0, 0.1, 0}, 0.215, fur, {1, 1.05, 0.85}));
    p.push_back(Sph(Spine, {0, 0.07, 0.07}, 0.165, light, {1, 1.1, 0.65}));
    p.push_back(Sph(Spine1, {0, 0.12, 0}, 0.2, fur, {1.05, 0.8, 0.8}));
    p.push_back(Sph(Pelvis, {0, 0.02, -0.17}, 0.06, fur));
    Arms(p, fur, fur, fur, 0.07);
    BothArms(LHand, [&](int b, double) { p.push_back(Sph(b, {0, -0.06, 0.04}, 0.04, light, {1, 1, 0.6})); });
    Legs(p, fur, fur, 0.09);
    BothLegs(LFoot, [&](int b, double) {
        p.push_back(Sph(b, {0, 0.0, 0.05}, 0.09, fur, {1, 0.65, 1.3}));
        p.push_back(Sph(b, {0, -0.03, 0.1}, 0.05, light, {1, 0.4, 1}));
    });
    return p;
}

// ---------------------------------------------------------------------------------------------------------
// Materials

/// Standard shading set up opaque, with the blend properties and keywords that the ghost fade switches.
json StandardMaterial(const std::string& name) {
    return {{"name", name},
            {"shader", "Standard"},
            {"color", Col({1, 1, 1})},
            {"ints", {{"_SrcBlend", 1}, {"_DstBlend", 0}, {"_ZWrite", 1}}},
            {"keywords", json::array()},
            {"renderQueue", -1}};
}

/// Particle material: soft round sprites, alpha blended or additive.
json ParticleMaterial(bool additive) {
    json m = {{"shader", "Particles"}};
    if (additive) m["ints"] = {{"_SrcBlend", 5}, {"_DstBlend", 1}};
    return m;
}

// ---------------------------------------------------------------------------------------------------------
// Animation

const char* ControllerPath = "Animations/Character/Racer";
const std::string ClipDir = "Animations/Character/Clips/";

struct Key {
    double t, x, y, z;
};

json Curve(int bone, const char* property, const std::vector<Key>& keys, const char* interp = "smooth") {
    json k = json::array();
    for (const Key& e : keys) k.push_back(json::array({R(e.t), R(e.x), R(e.y), R(e.z)}));
    return {{"path", BonePath(bone)}, {"property", property}, {"interp", interp}, {"keys", k}};
}
json Rot(int bone, const std::vector<Key>& keys, const char* interp = "smooth") {
    return Curve(bone, "rotation", keys, interp);
}
/// Height of "Bip001" over time (x and z stay at the rest values unless given).
json HipsAt(const std::vector<Key>& keys, const char* interp = "smooth") {
    return Curve(Hips, "position", keys, interp);
}

/// The same x swing on a left bone and, mirrored in y and z, on its right twin.
void Mirror(std::vector<json>& c, int left, int right, const std::vector<Key>& keys) {
    std::vector<Key> m;
    for (const Key& k : keys) m.push_back({k.t, k.x, -k.y, -k.z});
    c.push_back(Rot(left, keys));
    c.push_back(Rot(right, m));
}

json Clip(double length, bool loop, const std::vector<json>& curves) {
    return {{"length", R(length)}, {"loop", loop}, {"curves", curves}};
}

/// Legs of the running cycle (0.6 s): left leg forward at 0, back at 0.3.
void RunLegs(std::vector<json>& c) {
    c.push_back(
        Rot(LThigh, {{0, -40, 0, 0}, {0.15, 0, 0, 0}, {0.3, 35, 0, 0}, {0.45, 0, 0, 0}, {0.6, -40, 0, 0}}));
    c.push_back(
        Rot(RThigh, {{0, 35, 0, 0}, {0.15, 0, 0, 0}, {0.3, -40, 0, 0}, {0.45, 0, 0, 0}, {0.6, 35, 0, 0}}));
    c.push_back(
        Rot(LCalf, {{0, 10, 0, 0}, {0.15, 20, 0, 0}, {0.3, 35, 0, 0}, {0.45, 95, 0, 0}, {0.6, 10, 0, 0}}));
    c.push_back(
        Rot(RCalf, {{0, 35, 0, 0}, {0.15, 95, 0, 0}, {0.3, 10, 0, 0}, {0.45, 20, 0, 0}, {0.6, 35, 0, 0}}));
    c.push_back(Rot(LFoot, {{0, -10, 0, 0}, {0.3, 20, 0, 0}, {0.6, -10, 0, 0}}));
    c.push_back(Rot(RFoot, {{0, 20, 0, 0}, {0.3, -10, 0, 0}, {0.6, 20, 0, 0}}));
    c.push_back(HipsAt(
        {{0, 0, 0.77, 0}, {0.15, 0, 0.81, 0}, {0.3, 0, 0.77, 0}, {0.45, 0, 0.81, 0}, {0.6, 0, 0.77, 0}}));
    c.push_back(Rot(Pelvis, {{0, 0, 6, 0}, {0.3, 0, -6, 0}, {0.6, 0, 6, 0}}));
}

json RunClip() {
    std::vector<json> c;
    RunLegs(c);
    c.push_back(Rot(Spine, {{0, 10, 0, 0}}));
    c.push_back(Rot(Spine1, {{0, 0, -8, 0}, {0.3, 0, 8, 0}, {0.6, 0, -8, 0}}));
    c.push_back(Rot(Head, {{0, -8, 0, 0}}));
    c.push_back(
        Rot(LUpperArm,
            {{0, 45, 0, -10}, {0.15, 0, 0, -10}, {0.3, -45, 0, -10}, {0.45, 0, 0, -10}, {0.6, 45, 0, -10}}));
    c.push_back(
        Rot(RUpperArm,
            {{0, -45, 0, 10}, {0.15, 0, 0, 10}, {0.3, 45, 0, 10}, {0.45, 0, 0, 10}, {0.6, -45, 0, 10}}));
    c.push_back(Rot(LForearm, {{0, -70, 0, 0}, {0.3, -95, 0, 0}, {0.6, -70, 0, 0}}));
    c.push_back(Rot(RForearm, {{0, -95, 0, 0}, {0.3, -70, 0, 0}, {0.6, -95, 0, 0}}));
    return Clip(0.6, true, c);
}

json TrebboRunClip() {
    // Running with the pole held level in both hands in front of the hips.
    std::vector<json> c;
    RunLegs(c);
    c.push_back(Rot(Spine, {{0, 12, 0, 0}}));
    c.push_back(Rot(Spine1, {{0, 0, -3, 0}, {0.3, 0, 3, 0}, {0.6, 0, -3, 0}}));
    c.push_back(Rot(Head, {{0, -10, 0, 0}}));
    Mirror(c, LUpperArm, RUpperArm, {{0, -32, 0, 12}, {0.3, -38, 0, 12}, {0.6, -32, 0, 12}});
    Mirror(c, LForearm, RForearm, {{0, -70, 0, 0}, {0.3, -62, 0, 0}, {0.6, -70, 0, 0}});
    return Clip(0.6, true, c);
}

json IdleClip() {
    std::vector<json> c;
    c.push_back(HipsAt({{0, 0, 0.8, 0}, {1, 0, 0.79, 0}, {2, 0, 0.8, 0}}));
    c.push_back(Rot(Spine1, {{0, 0, 0, 0}, {1, 4, 0, 0}, {2, 0, 0, 0}}));
    c.push_back(Rot(Head, {{0, 0, 0, 0}, {0.6, 0, 10, 0}, {1.4, 0, -10, 0}, {2, 0, 0, 0}}));
    Mirror(c, LUpperArm, RUpperArm, {{0, 4, 0, -6}, {1, 4, 0, -10}, {2, 4, 0, -6}});
    Mirror(c, LForearm, RForearm, {{0, -12, 0, 0}, {1, -16, 0, 0}, {2, -12, 0, 0}});
    Mirror(c, LThigh, RThigh, {{0, 0, 0, -3}});
    return Clip(2, true, c);
}

json JumpClip() {
    // Push off with the arms thrown up, tuck, then open into the airborne pose that "fall" holds.
    std::vector<json> c;
    c.push_back(HipsAt({{0, 0, 0.8, 0}, {0.2, 0, 0.86, 0}, {0.6, 0, 0.82, 0}}));
    c.push_back(Rot(Spine, {{0, -5, 0, 0}, {0.2, 25, 0, 0}, {0.6, 8, 0, 0}}));
    c.push_back(Rot(Head, {{0, -10, 0, 0}, {0.2, 10, 0, 0}, {0.6, -5, 0, 0}}));
    c.push_back(Rot(LThigh, {{0, 10, 0, 0}, {0.2, -85, 0, 0}, {0.6, -40, 0, 0}}));
    c.push_back(Rot(RThigh, {{0, -20, 0, 0}, {0.2, -75, 0, 0}, {0.6, 10, 0, 0}}));
    c.push_back(Rot(LCalf, {{0, 5, 0, 0}, {0.2, 110, 0, 0}, {0.6, 70, 0, 0}}));
    c.push_back(Rot(RCalf, {{0, 30, 0, 0}, {0.2, 115, 0, 0}, {0.6, 45, 0, 0}}));
    Mirror(c, LUpperArm, RUpperArm, {{0, -160, 0, -15}, {0.2, -70, 0, -25}, {0.6, -40, 0, -55}});
    Mirror(c, LForearm, RForearm, {{0, -10, 0, 0}, {0.2, -60, 0, 0}, {0.6, -40, 0, 0}});
    return Clip(0.6, false, c);
}

json FallClip() {
    // Airborne: arms out, legs paddling slowly; starts on the last pose of "jump".
    std::vector<json> c;
    c.push_back(HipsAt({{0, 0, 0.82, 0}}));
    c.push_back(Rot(Spine, {{0, 8, 0, 0}, {0.5, 4, 0, 0}, {1, 8, 0, 0}}));
    c.push_back(Rot(Head, {{0, -5, 0, 0}}));
    c.push_back(Rot(LThigh, {{0, -40, 0, 0}, {0.5, -15, 0, 0}, {1, -40, 0, 0}}));
    c.push_back(Rot(RThigh, {{0, 10, 0, 0}, {0.5, -20, 0, 0}, {1, 10, 0, 0}}));
    c.push_back(Rot(LCalf, {{0, 70, 0, 0}, {0.5, 45, 0, 0}, {1, 70, 0, 0}}));
    c.push_back(Rot(RCalf, {{0, 45, 0, 0}, {0.5, 75, 0, 0}, {1, 45, 0, 0}}));
    Mirror(c, LUpperArm, RUpperArm, {{0, -40, 0, -55}, {0.5, -55, 0, -72}, {1, -40, 0, -55}});
    Mirror(c, LForearm, RForearm, {{0, -40, 0, 0}, {0.5, -25, 0, 0}, {1, -40, 0, 0}});
    return Clip(1, true, c);
}

json DoubleJumpClip() {
    // A tucked forward somersault in 0.5 s, ending on the "fall" pose.
    std::vector<json> c;
    c.push_back(Rot(Hips,
                    {{0, 0, 0, 0}, {0.1, 50, 0, 0}, {0.25, 180, 0, 0}, {0.4, 310, 0, 0}, {0.5, 360, 0, 0}},
                    "linear"));
    c.push_back(HipsAt({{0, 0, 0.8, 0}, {0.25, 0, 0.98, 0}, {0.5, 0, 0.82, 0}}));
    c.push_back(Rot(Spine, {{0, 10, 0, 0}, {0.1, 35, 0, 0}, {0.4, 35, 0, 0}, {0.5, 8, 0, 0}}));
    c.push_back(Rot(Head, {{0, 0, 0, 0}, {0.1, 25, 0, 0}, {0.4, 25, 0, 0}, {0.5, -5, 0, 0}}));
    c.push_back(Rot(LThigh, {{0, -30, 0, 0}, {0.1, -105, 0, 0}, {0.4, -105, 0, 0}, {0.5, -40, 0, 0}}));
    c.push_back(Rot(RThigh, {{0, -20, 0, 0}, {0.1, -100, 0, 0}, {0.4, -100, 0, 0}, {0.5, 10, 0, 0}}));
    c.push_back(Rot(LCalf, {{0, 40, 0, 0}, {0.1, 125, 0, 0}, {0.4, 125, 0, 0}, {0.5, 70, 0, 0}}));
    c.push_back(Rot(RCalf, {{0, 40, 0, 0}, {0.1, 125, 0, 0}, {0.4, 125, 0, 0}, {0.5, 45, 0, 0}}));
    Mirror(c, LUpperArm, RUpperArm,
           {{0, -60, 0, -30}, {0.1, -55, 0, -12}, {0.4, -55, 0, -12}, {0.5, -40, 0, -55}});
    Mirror(c, LForearm, RForearm, {{0, -40, 0, 0}, {0.1, -105, 0, 0}, {0.4, -105, 0, 0}, {0.5, -40, 0, 0}});
    return Clip(0.5, false, c);
}

json DeadClip() {
    // Topples backwards and lies on its back, arms and legs spread.
    std::vector<json> c;
    c.push_back(Rot(Hips, {{0, 0, 0, 0}, {0.3, -45, 0, 0}, {0.55, -88, 0, 0}}));
    c.push_back(HipsAt({{0, 0, 0.8, 0}, {0.3, 0, 0.42, -0.15}, {0.55, 0, 0.14, -0.3}}));
    c.push_back(Rot(Spine, {{0, 0, 0, 0}, {0.55, -5, 0, 0}}));
    c.push_back(Rot(Head, {{0, 0, 0, 0}, {0.3, 25, 0, 0}, {0.6, -12, 22, 0}}));
    Mirror(c, LUpperArm, RUpperArm, {{0, -60, 0, -20}, {0.3, -120, 0, -40}, {0.6, -10, 0, -85}});
    Mirror(c, LForearm, RForearm, {{0, -40, 0, 0}, {0.6, -20, 0, 0}});
    Mirror(c, LThigh, RThigh, {{0, -30, 0, 0}, {0.3, -50, 0, -5}, {0.6, -8, 0, -16}});
    Mirror(c, LCalf, RCalf, {{0, 40, 0, 0}, {0.3, 60, 0, 0}, {0.6, 12, 0, 0}});
    Mirror(c, LFoot, RFoot, {{0, 0, 0, 0}, {0.6, -25, 0, 0}});
    return Clip(0.6, false, c);
}

json PoleJumpClip() {
    // Hanging from the pole with both arms overhead, legs swinging forward.
    std::vector<json> c;
    c.push_back(HipsAt({{0, 0, 0.8, 0}}));
    c.push_back(Rot(Hips, {{0, 0, 0, 0}, {0.3, -10, 0, 0}}));
    c.push_back(Rot(Spine, {{0, 0, 0, 0}, {0.3, -8, 0, 0}}));
    c.push_back(Rot(Head, {{0, 0, 0, 0}, {0.3, -12, 0, 0}}));
    Mirror(c, LUpperArm, RUpperArm, {{0, -120, 0, 5}, {0.3, -172, 0, 8}});
    Mirror(c, LForearm, RForearm, {{0, -30, 0, 0}, {0.3, -8, 0, 0}});
    c.push_back(Rot(LThigh, {{0, -20, 0, 0}, {0.3, -45, 0, 0}, {1.0, -35, 0, 0}}));
    c.push_back(Rot(RThigh, {{0, -10, 0, 0}, {0.3, -28, 0, 0}, {1.0, -40, 0, 0}}));
    Mirror(c, LCalf, RCalf, {{0, 30, 0, 0}, {0.3, 45, 0, 0}, {1.0, 30, 0, 0}});
    return Clip(1.0, false, c);
}

json SlideDownClip() {
    // Crouched low, arms out for balance, swaying a little.
    std::vector<json> c;
    c.push_back(HipsAt({{0, 0, 0.47, 0}, {0.5, 0, 0.49, 0}, {1, 0, 0.47, 0}}));
    c.push_back(Rot(Spine, {{0, 25, 0, 0}}));
    c.push_back(Rot(Spine1, {{0, 0, 0, -4}, {0.5, 0, 0, 4}, {1, 0, 0, -4}}));
    c.push_back(Rot(Head, {{0, -22, 0, 0}}));
    Mirror(c, LThigh, RThigh, {{0, -75, 0, -12}});
    Mirror(c, LCalf, RCalf, {{0, 105, 0, 0}});
    Mirror(c, LFoot, RFoot, {{0, -28, 0, 0}});
    c.push_back(Rot(LUpperArm, {{0, -20, 0, -70}, {0.5, -10, 0, -58}, {1, -20, 0, -70}}));
    c.push_back(Rot(RUpperArm, {{0, -20, 0, 70}, {0.5, -30, 0, 82}, {1, -20, 0, 70}}));
    Mirror(c, LForearm, RForearm, {{0, -20, 0, 0}});
    return Clip(1, true, c);
}

json DanceClip() {
    // Arms up and waving, hips swinging from side to side, bouncing on the knees twice a bar.
    std::vector<json> c;
    c.push_back(HipsAt(
        {{0, 0, 0.8, 0}, {0.3, 0.05, 0.73, 0}, {0.6, 0, 0.8, 0}, {0.9, -0.05, 0.73, 0}, {1.2, 0, 0.8, 0}}));
    c.push_back(
        Rot(Hips, {{0, 0, 0, 0}, {0.3, 0, 15, 8}, {0.6, 0, 0, 0}, {0.9, 0, -15, -8}, {1.2, 0, 0, 0}}));
    c.push_back(
        Rot(Spine1, {{0, 0, 0, 0}, {0.3, 0, 0, -10}, {0.6, 0, 0, 0}, {0.9, 0, 0, 10}, {1.2, 0, 0, 0}}));
    c.push_back(
        Rot(Head, {{0, -5, 0, 0}, {0.3, -5, 0, -12}, {0.6, -5, 0, 0}, {0.9, -5, 0, 12}, {1.2, -5, 0, 0}}));
    Mirror(c, LThigh, RThigh,
           {{0, 0, 0, -4}, {0.3, -28, 0, -4}, {0.6, 0, 0, -4}, {0.9, -28, 0, -4}, {1.2, 0, 0, -4}});
    Mirror(c, LCalf, RCalf, {{0, 0, 0, 0}, {0.3, 50, 0, 0}, {0.6, 0, 0, 0}, {0.9, 50, 0, 0}, {1.2, 0, 0, 0}});
    c.push_back(Rot(
        LUpperArm,
        {{0, 0, 0, -150}, {0.3, -20, 0, -172}, {0.6, 0, 0, -150}, {0.9, 20, 0, -128}, {1.2, 0, 0, -150}}));
    c.push_back(
        Rot(RUpperArm,
            {{0, 0, 0, 150}, {0.3, 20, 0, 128}, {0.6, 0, 0, 150}, {0.9, -20, 0, 172}, {1.2, 0, 0, 150}}));
    c.push_back(Rot(LForearm,
                    {{0, -30, 0, 0}, {0.3, -65, 0, 0}, {0.6, -30, 0, 0}, {0.9, -5, 0, 0}, {1.2, -30, 0, 0}}));
    c.push_back(Rot(RForearm,
                    {{0, -30, 0, 0}, {0.3, -5, 0, 0}, {0.6, -30, 0, 0}, {0.9, -65, 0, 0}, {1.2, -30, 0, 0}}));
    Mirror(c, LHand, RHand,
           {{0, 0, 0, 0},
            {0.15, 0, 0, -30},
            {0.45, 0, 0, 30},
            {0.75, 0, 0, -30},
            {1.05, 0, 0, 30},
            {1.2, 0, 0, 0}});
    return Clip(1.2, true, c);
}

json SkinIdleClip() {
    // The shop's idle: breathing and a look around, with a wave of the right hand in the middle of the loop.
    std::vector<json> c;
    c.push_back(HipsAt({{0, 0, 0.8, 0}, {1.2, 0, 0.785, 0}, {2.4, 0, 0.8, 0}}));
    c.push_back(Rot(Spine1, {{0, 0, 0, 0}, {0.6, 3, 0, 4}, {1.8, 3, 0, -4}, {2.4, 0, 0, 0}}));
    c.push_back(Rot(Head, {{0, 0, 0, 0}, {0.6, -6, 12, 0}, {1.8, -6, -8, 0}, {2.4, 0, 0, 0}}));
    c.push_back(Rot(LUpperArm, {{0, 4, 0, -8}, {1.2, 4, 0, -12}, {2.4, 4, 0, -8}}));
    c.push_back(Rot(LForearm, {{0, -14, 0, 0}, {1.2, -18, 0, 0}, {2.4, -14, 0, 0}}));
    c.push_back(Rot(RUpperArm, {{0, 4, 0, 8}, {0.5, 0, 0, 140}, {1.9, 0, 0, 140}, {2.4, 4, 0, 8}}));
    c.push_back(Rot(RForearm, {{0, -14, 0, 0},
                               {0.5, -40, 0, 0},
                               {0.75, -75, 0, 0},
                               {1.0, -40, 0, 0},
                               {1.25, -75, 0, 0},
                               {1.5, -40, 0, 0},
                               {1.75, -75, 0, 0},
                               {1.9, -40, 0, 0},
                               {2.4, -14, 0, 0}}));
    Mirror(c, LThigh, RThigh, {{0, 0, 0, -3}});
    return Clip(2.4, true, c);
}

void WriteAnimation(const fs::path& root) {
    struct Named {
        const char* name;
        json clip;
    };
    const Named clips[] = {{"idle", IdleClip()},
                           {"run", RunClip()},
                           {"jump", JumpClip()},
                           {"fall", FallClip()},
                           {"doublejump", DoubleJumpClip()},
                           {"dead", DeadClip()},
                           {"trebboRun", TrebboRunClip()},
                           {"poleJump", PoleJumpClip()},
                           {"slidedown", SlideDownClip()},
                           {"dance", DanceClip()},
                           {"Skin_idle", SkinIdleClip()}};
    for (const Named& c : clips) Write(root, ClipDir + c.name, c.clip);

    auto state = [](const char* name, const char* clip) {
        return json{{"name", name}, {"clip", ClipDir + clip}};
    };
    // "run" and "trebboRun" play at runSpeed / 3: normal speed at the base running speed of 3.
    json run = state("run", "run");
    run["speed"] = 0.333333;
    run["speedParameter"] = "runSpeed";
    json trebbo = state("trebboRun", "trebboRun");
    trebbo["speed"] = 0.333333;
    trebbo["speedParameter"] = "runSpeed";
    // "jump" and "doublejump" end in the airborne loop "fall", so a landed racer is never stuck in "jump".
    json jump = state("jump", "jump");
    jump["next"] = "fall";
    jump["exitTime"] = 1;
    jump["transition"] = 0.2;
    json doubleJump = state("doublejump", "doublejump");
    doubleJump["next"] = "fall";
    doubleJump["exitTime"] = 1;
    doubleJump["transition"] = 0.25;
    const json controller = {
        {"defaultState", "idle"},
        {"parameters", {{"runSpeed", 3}}},
        {"states",
         {state("idle", "idle"), run, jump, state("fall", "fall"), doubleJump, state("dead", "dead"), trebbo,
          state("poleJump", "poleJump"), state("slidedown", "slidedown"), state("dance", "dance"),
          state("Skin_idle", "Skin_idle")}}};
    Write(root, ControllerPath, controller);
}

// ---------------------------------------------------------------------------------------------------------
// Character skins

void WriteSkins(const fs::path& root) {
    struct SkinDef {
        const char* id;
        Parts (*build)();
    };
    const SkinDef skins[] = {{"01", Prisoner}, {"02", Basic},  {"03", Diver},  {"04", Frank}, {"05", Chef},
                             {"06", Vampire},  {"07", Pirate}, {"08", Cowboy}, {"09", Bear}};
    json bones = json::array();
    for (int b = 0; b < BoneCount; ++b) bones.push_back(BonePath(b));
    for (const SkinDef& s : skins) {
        const std::string name = std::string("Character_skin_") + s.id;
        const json smr = {{"type", "SkinnedMeshRenderer"},
                          {"material", StandardMaterial(name)},
                          {"bones", bones},
                          {"parts", s.build()}};
        const json skin = {{"name", name},
                           {"components", {{{"type", "Animator"}, {"controller", ControllerPath}}, smr}},
                           {"children", {BoneTree(Hips)}}};
        Write(root, "Prefabs/Skins/Character/" + name, skin);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Effects

/// A particle system component: the given fields over the engine's defaults.
json Particles(json fields, bool additive) {
    json c = {{"type", "ParticleSystem"}, {"material", ParticleMaterial(additive)}};
    for (auto it = fields.begin(); it != fields.end(); ++it) c[it.key()] = it.value();
    return c;
}

constexpr int ShapeCone = 0, ShapeSphere = 1, ShapeBox = 2;
constexpr int StopNone = 0, StopDestroy = 2;

/// Settings every one-shot burst shares: plays once when made and removes its object when done.
json OneShot(double duration, int burst, double rate = 0) {
    return {{"duration", R(duration)}, {"looping", false},    {"playOnAwake", true},
            {"rateOverTime", R(rate)}, {"burstCount", burst}, {"stopAction", StopDestroy}};
}

json Merge(json a, const json& b) {
    for (auto it = b.begin(); it != b.end(); ++it) a[it.key()] = it.value();
    return a;
}

void WriteEffects(const fs::path& root) {
    const std::string vfx = "Particles/NewEffect/Vfx/";

    // Dust puff where a racer lands.
    Write(root, vfx + "vfx_toground",
          {{"name", "vfx_toground"},
           {"components",
            {Particles(Merge(OneShot(0.1, 16), {{"startLifetime", Vec2(0.35, 0.6)},
                                                {"startSpeed", Vec2(1.2, 2.6)},
                                                {"startSize", Vec2(0.18, 0.32)},
                                                {"endSizeScale", 2.4},
                                                {"startColor", Col({0.92, 0.88, 0.8}, 0.75)},
                                                {"endColor", Col({0.92, 0.88, 0.8}, 0)},
                                                {"shape", ShapeCone},
                                                {"shapeAngle", 80},
                                                {"shapeRadius", 0.25},
                                                {"gravity", -0.03},
                                                {"drag", 3.5},
                                                {"worldSpace", true},
                                                {"maxParticles", 32}}),
                       false)}}});

    // Death: a puff of smoke with sparks and a flash. The smoke lives longest and removes the whole effect.
    json deathSparks = {{"name", "sparks"},
                        {"components",
                         {Particles(Merge(OneShot(0.1, 24), {{"startLifetime", Vec2(0.3, 0.6)},
                                                             {"startSpeed", Vec2(4, 7)},
                                                             {"startSize", Vec2(0.1, 0.18)},
                                                             {"startColor", Col({1, 0.78, 0.22})},
                                                             {"endColor", Col({1, 0.2, 0.1}, 0)},
                                                             {"shape", ShapeSphere},
                                                             {"shapeRadius", 0.2},
                                                             {"gravity", 0.6},
                                                             {"drag", 1},
                                                             {"worldSpace", true},
                                                             {"stopAction", StopNone}}),
                                    true)}}};
    json flash = {{"name", "flash"},
                  {"components",
                   {Particles(Merge(OneShot(0.05, 1), {{"startLifetime", Vec2(0.18, 0.18)},
                                                       {"startSpeed", Vec2(0, 0)},
                                                       {"startSize", Vec2(1.6, 1.6)},
                                                       {"endSizeScale", 1.5},
                                                       {"startColor", Col({1, 0.95, 0.8}, 0.7)},
                                                       {"endColor", Col({1, 1, 1}, 0)},
                                                       {"shapeRadius", 0},
                                                       {"maxParticles", 1},
                                                       {"stopAction", StopNone}}),
                              true)}}};
    Write(root, vfx + "vfx_death",
          {{"name", "vfx_death"},
           {"components",
            {Particles(Merge(OneShot(0.1, 18), {{"startLifetime", Vec2(0.7, 1.0)},
                                                {"startSpeed", Vec2(1.5, 3.5)},
                                                {"startSize", Vec2(0.4, 0.7)},
                                                {"endSizeScale", 2},
                                                {"startColor", Col({1, 1, 1}, 0.85)},
                                                {"endColor", Col({0.8, 0.8, 0.82}, 0)},
                                                {"shape", ShapeSphere},
                                                {"shapeRadius", 0.3},
                                                {"gravity", -0.05},
                                                {"drag", 2.5},
                                                {"worldSpace", true}}),
                       false)}},
           {"children", {deathSparks, flash}}});

    // Electric shock: blue-white sparks crackling for most of a second around a cold glow.
    json glow = {{"name", "glow"},
                 {"components",
                  {Particles(Merge(OneShot(0.8, 2, 12), {{"startLifetime", Vec2(0.15, 0.3)},
                                                         {"startSpeed", Vec2(0, 0)},
                                                         {"startSize", Vec2(0.9, 1.4)},
                                                         {"startColor", Col({0.35, 0.6, 1}, 0.4)},
                                                         {"endColor", Col({0.3, 0.5, 1}, 0)},
                                                         {"shape", ShapeSphere},
                                                         {"shapeRadius", 0.3},
                                                         {"maxParticles", 16},
                                                         {"stopAction", StopNone}}),
                             true)}}};
    Write(root, vfx + "vfx_electricshock",
          {{"name", "vfx_electricshock"},
           {"components",
            {Particles(Merge(OneShot(0.8, 30, 45), {{"startLifetime", Vec2(0.2, 0.35)},
                                                    {"startSpeed", Vec2(3, 7)},
                                                    {"startSize", Vec2(0.08, 0.16)},
                                                    {"endSizeScale", 0.5},
                                                    {"startColor", Col({0.88, 0.96, 1})},
                                                    {"endColor", Col({0.3, 0.55, 1}, 0)},
                                                    {"shape", ShapeSphere},
                                                    {"shapeRadius", 0.5},
                                                    {"drag", 3},
                                                    {"worldSpace", true},
                                                    {"maxParticles", 96}}),
                       true)}},
           {"children", {glow}}});

    // Knock-back impact: yellow stars bursting from the point of contact.
    json hitFlash = flash;
    hitFlash["components"][0]["startSize"] = Vec2(1.3, 1.3);
    hitFlash["components"][0]["startLifetime"] = Vec2(0.15, 0.15);
    json ring = {{"name", "ring"},
                 {"components",
                  {Particles(Merge(OneShot(0.05, 10), {{"startLifetime", Vec2(0.2, 0.25)},
                                                       {"startSpeed", Vec2(5, 5)},
                                                       {"startSize", Vec2(0.12, 0.12)},
                                                       {"startColor", Col({1, 1, 1})},
                                                       {"endColor", Col({1, 1, 0.7}, 0)},
                                                       {"shape", ShapeCone},
                                                       {"shapeAngle", 90},
                                                       {"shapeRadius", 0.05},
                                                       {"worldSpace", true},
                                                       {"stopAction", StopNone}}),
                             true)}}};
    Write(root, vfx + "vfx_tohit",
          {{"name", "vfx_tohit"},
           {"components",
            {Particles(Merge(OneShot(0.05, 14), {{"startLifetime", Vec2(0.3, 0.55)},
                                                 {"startSpeed", Vec2(3, 5.5)},
                                                 {"startSize", Vec2(0.14, 0.24)},
                                                 {"endSizeScale", 0.4},
                                                 {"startColor", Col({1, 0.92, 0.3})},
                                                 {"endColor", Col({1, 0.6, 0.1}, 0)},
                                                 {"shape", ShapeSphere},
                                                 {"shapeRadius", 0.1},
                                                 {"gravity", 0.4},
                                                 {"drag", 2.5},
                                                 {"worldSpace", true}}),
                       true)}},
           {"children", {hitFlash, ring}}});

    // Vault glow: kept under the racer and switched on and off by the game, so it loops and never ends.
    json halo = {{"name", "halo"},
                 {"components",
                  {Particles({{"duration", 1},
                              {"looping", true},
                              {"rateOverTime", 4},
                              {"startLifetime", Vec2(0.6, 0.8)},
                              {"startSpeed", Vec2(0, 0)},
                              {"startSize", Vec2(1.4, 1.8)},
                              {"startColor", Col({1, 0.75, 0.25}, 0.18)},
                              {"endColor", Col({1, 0.7, 0.2}, 0)},
                              {"shape", ShapeSphere},
                              {"shapeRadius", 0.1},
                              {"maxParticles", 8}},
                             true)}}};
    Write(root, vfx + "vfx_perfectjump",
          {{"name", "vfx_perfectjump"},
           {"components",
            {Particles({{"duration", 1},
                        {"looping", true},
                        {"rateOverTime", 28},
                        {"startLifetime", Vec2(0.5, 0.9)},
                        {"startSpeed", Vec2(0.4, 1.1)},
                        {"startSize", Vec2(0.12, 0.26)},
                        {"endSizeScale", 0.3},
                        {"startColor", Col({1, 0.9, 0.4})},
                        {"endColor", Col({1, 0.6, 0.1}, 0)},
                        {"shape", ShapeSphere},
                        {"shapeRadius", 0.55},
                        {"gravity", -0.1},
                        {"maxParticles", 48}},
                       true)}},
           {"children", {halo}}});

    // Hand trail while airborne; made twice per skin and switched by the game.
    Write(root, vfx + "vfx_jump_trailing",
          {{"name", "vfx_jump_trailing"},
           {"components",
            {{{"type", "TrailRenderer"},
              {"material", ParticleMaterial(true)},
              {"time", 0.3},
              {"startWidth", 0.1},
              {"endWidth", 0},
              {"startColor", Col({0.75, 0.95, 1}, 0.9)},
              {"endColor", Col({0.4, 0.7, 1}, 0)},
              {"minVertexDistance", 0.04},
              {"emitting", true},
              {"maxPoints", 48}}}}});

    // Speed lines: white streaks rushing back along the track past the camera while a boost lasts. The
    // game places the root 200 units ahead of the player; the emitter faces back down the track.
    json lines = {{"name", "lines"},
                  {"rotation", Vec({-90, 0, 0})},
                  {"components",
                   {Particles({{"duration", 1},
                               {"looping", true},
                               {"rateOverTime", 90},
                               {"startLifetime", Vec2(2.4, 2.8)},
                               {"startSpeed", Vec2(70, 110)},
                               {"startSize", Vec2(0.2, 0.35)},
                               {"startColor", Col({1, 1, 1}, 0.55)},
                               {"endColor", Col({1, 1, 1}, 0.15)},
                               {"shape", ShapeBox},
                               {"shapeBox", Vec({36, 2, 26})},
                               {"maxParticles", 320}},
                              true)}}};
    Write(root, "Particles/wind/wind_speedup", {{"name", "wind_speedup"}, {"children", {lines}}});
}

// ---------------------------------------------------------------------------------------------------------
// The racer template

/// The physics layer that ray casts skip unless they ask for it.
constexpr int NoRaycastLayer = 2;

void WritePlayer(const fs::path& root) {
    json dust = {{"name", "vfx_move_trailing"},
                 {"position", Vec({0, 0.05, -0.15})},
                 {"rotation", Vec({-30, 0, 0})},
                 {"components",
                  {Particles({{"duration", 1},
                              {"looping", true},
                              {"rateOverTime", 18},
                              {"startLifetime", Vec2(0.35, 0.6)},
                              {"startSpeed", Vec2(0.4, 0.9)},
                              {"startSize", Vec2(0.12, 0.22)},
                              {"endSizeScale", 2.2},
                              {"startColor", Col({0.85, 0.8, 0.7}, 0.55)},
                              {"endColor", Col({0.85, 0.8, 0.7}, 0)},
                              {"shape", ShapeCone},
                              {"shapeAngle", 35},
                              {"shapeRadius", 0.12},
                              {"gravity", -0.05},
                              {"drag", 1.5},
                              {"worldSpace", true},
                              {"maxParticles", 32}},
                             false)}}};
    // Boost flames blowing back from the racer's back; off until a speed-up ring switches them on.
    json core = {{"name", "core"},
                 {"components",
                  {Particles({{"duration", 1},
                              {"looping", true},
                              {"rateOverTime", 40},
                              {"startLifetime", Vec2(0.15, 0.25)},
                              {"startSpeed", Vec2(2, 3)},
                              {"startSize", Vec2(0.16, 0.22)},
                              {"endSizeScale", 0.3},
                              {"startColor", Col({1, 0.97, 0.7})},
                              {"endColor", Col({1, 0.8, 0.3}, 0)},
                              {"shape", ShapeCone},
                              {"shapeAngle", 8},
                              {"shapeRadius", 0.08},
                              {"worldSpace", true},
                              {"maxParticles", 24}},
                             true)}}};
    json boost = {{"name", "vfx_mc_boost"},
                  {"active", false},
                  {"position", Vec({0, 0.95, -0.28})},
                  {"rotation", Vec({-90, 0, 0})},
                  {"components",
                   {Particles({{"duration", 1},
                               {"looping", true},
                               {"rateOverTime", 60},
                               {"startLifetime", Vec2(0.3, 0.5)},
                               {"startSpeed", Vec2(2, 4)},
                               {"startSize", Vec2(0.25, 0.4)},
                               {"endSizeScale", 0.25},
                               {"startColor", Col({1, 0.6, 0.1})},
                               {"endColor", Col({0.9, 0.15, 0.05}, 0)},
                               {"shape", ShapeCone},
                               {"shapeAngle", 15},
                               {"shapeRadius", 0.15},
                               {"worldSpace", true},
                               {"maxParticles", 48}},
                              true)}},
                  {"children", {core}}};
    // On the layer that ray casts skip: the ground probes and the rivals' look-ahead see only the track.
    const json player = {
        {"name", "Player"},
        {"tag", "Player"},
        {"layer", NoRaycastLayer},
        {"components",
         {{{"type", "Protagonist"}},
          {{"type", "Rigidbody"},
           {"mass", 1},
           {"useGravity", true},
           {"isKinematic", false},
           {"drag", 0},
           {"freezeRotation", true}},
          // Origin at the feet; no friction, so the speed the game holds is the speed the racer runs.
          {{"type", "CapsuleCollider"},
           {"center", Vec({0, 0.8, 0})},
           {"radius", 0.35},
           {"height", 1.6},
           {"friction", 0}},
          {{"type", "BlobShadow"}, {"radius", 0.42}, {"opacity", 0.45}}}},
        {"children", {dust, boost}}};
    Write(root, "Prefabs/Player", player);
}

// ---------------------------------------------------------------------------------------------------------
// The dead body: limbs flying apart, each with its own rigid body for the game's impulse; like the racers,
// invisible to ray casts, so a revival or a ground probe never lands on a limb

void WriteDeathBody(const fs::path& root) {
    const Rgb body{0.92, 0.92, 0.95}, limb{0.78, 0.8, 0.86}, head{0.98, 0.82, 0.68};
    auto piece = [](const char* name, V at, json shape, json collider, Rgb c, double mass) {
        json mf = {{"type", "MeshFilter"}};
        for (auto it = shape.begin(); it != shape.end(); ++it) mf[it.key()] = it.value();
        mf["color"] = Col(c);
        return json{
            {"name", name},
            {"layer", NoRaycastLayer},
            {"position", Vec(at)},
            {"components",
             {mf,
              {{"type", "MeshRenderer"}, {"material", StandardMaterial(std::string("Death_body_") + name)}},
              {{"type", "Rigidbody"},
               {"mass", R(mass)},
               {"useGravity", true},
               {"drag", 0.2},
               {"angularDrag", 1.5}},
              collider}}};
    };
    auto box = [&](const char* name, V at, V size, Rgb c, double mass) {
        return piece(name, at, {{"shape", "Box"}, {"size", Vec(size)}},
                     {{"type", "BoxCollider"}, {"size", Vec(size)}}, c, mass);
    };
    json kids = json::array();
    kids.push_back(piece("Head", {0, 0.58, 0}, {{"shape", "Sphere"}, {"radius", 0.17}},
                         {{"type", "SphereCollider"}, {"radius", 0.17}}, head, 0.4));
    kids.push_back(box("Torso", {0, 0.06, 0}, {0.36, 0.46, 0.22}, body, 0.8));
    kids.push_back(box("Arm_L", {-0.3, 0.08, 0}, {0.1, 0.42, 0.1}, limb, 0.25));
    kids.push_back(box("Arm_R", {0.3, 0.08, 0}, {0.1, 0.42, 0.1}, limb, 0.25));
    kids.push_back(box("Leg_L", {-0.1, -0.46, 0}, {0.13, 0.5, 0.13}, limb, 0.35));
    kids.push_back(box("Leg_R", {0.1, -0.46, 0}, {0.13, 0.5, 0.13}, limb, 0.35));
    Write(root, "Prefabs/Death_body", {{"name", "Death_body"}, {"children", kids}});
}

// ---------------------------------------------------------------------------------------------------------
// The chest key: a golden key hovering over the track near the finish of key levels, and the sparkle it
// leaves on the player's racer's head when it is collected

void WriteChestKey(const fs::path& root) {
    // The key stands in the track's cross plane, facing the chasing camera, bow to the left. Its root
    // carries no rotation (the game flies it along its own axes), so the model spins on a child.
    const Rgb gold = Gold, deep = Darker(Gold, 0.72), gem{0.2, 0.75, 1};
    const Parts parts = {
        Tor(0, {-0.34, 0, 0}, 0.2, 0.07, gold, {90, 0, 0}),
        Sph(0, {-0.34, 0, 0}, 0.09, gem, {1, 1, 0.55}),
        Cyl(0, {-0.1, 0, 0}, 0.085, 0.09, deep, {0, 0, 90}),
        Cyl(0, {0.19, 0, 0}, 0.052, 0.6, gold, {0, 0, 90}),
        Cyl(0, {0.49, 0, 0}, 0.06, 0.04, deep, {0, 0, 90}),
        Box(0, {0.32, -0.1, 0}, {0.07, 0.15, 0.07}, deep),
        Box(0, {0.44, -0.13, 0}, {0.08, 0.22, 0.07}, deep),
    };
    json model = {{"name", "Model"},
                  {"scale", Vec({1.5, 1.5, 1.5})},
                  {"components",
                   {{{"type", "MeshFilter"}, {"parts", parts}},
                    {{"type", "MeshRenderer"}, {"material", StandardMaterial("level_key")}},
                    {{"type", "TweenAnimation"},
                     {"kind", "LocalRotate"},
                     {"endValue", Vec({0, 360, 0})},
                     {"rotateMode", "Beyond360"},
                     {"duration", 1.6},
                     {"ease", "Linear"},
                     {"loops", -1}}}}};
    // A soft golden halo with a few twinkles, so that the key reads from far down the track.
    json glow = {{"name", "glow"},
                 {"components",
                  {Particles({{"duration", 1},
                              {"looping", true},
                              {"rateOverTime", 5},
                              {"startLifetime", Vec2(0.8, 1.0)},
                              {"startSpeed", Vec2(0, 0)},
                              {"startSize", Vec2(1.7, 2.0)},
                              {"startColor", Col({1, 0.82, 0.3}, 0.22)},
                              {"endColor", Col({1, 0.75, 0.2}, 0)},
                              {"shape", ShapeSphere},
                              {"shapeRadius", 0.05},
                              {"maxParticles", 8}},
                             true)}}};
    json twinkles = {{"name", "twinkles"},
                     {"components",
                      {Particles({{"duration", 1},
                                  {"looping", true},
                                  {"rateOverTime", 9},
                                  {"startLifetime", Vec2(0.4, 0.7)},
                                  {"startSpeed", Vec2(0.1, 0.4)},
                                  {"startSize", Vec2(0.1, 0.2)},
                                  {"endSizeScale", 0.2},
                                  {"startColor", Col({1, 0.8, 0.16})},
                                  {"endColor", Col({1, 0.62, 0.08}, 0)},
                                  {"shape", ShapeSphere},
                                  {"shapeRadius", 0.6},
                                  {"maxParticles", 12}},
                                 false)}}};
    Write(root, "Prefabs/obstacle/Rewards/level_key",
          {{"name", "level_key"}, {"children", {model, glow, twinkles}}});

    // Arrival: a flash, a ring and a shower of golden sparks on the racer's head, riding along with it
    // (local space). The game removes it after 1.6 s; every part has faded by then. The sparks are alpha
    // blended, as added light would wash out to white against the pale sky.
    auto part = [](const char* name, json fields, bool additive) {
        return json{{"name", name},
                    {"components", {Particles(Merge(fields, {{"stopAction", StopNone}}), additive)}}};
    };
    json flash = part("flash",
                      Merge(OneShot(0.05, 1), {{"startLifetime", Vec2(0.25, 0.25)},
                                               {"startSpeed", Vec2(0, 0)},
                                               {"startSize", Vec2(2, 2)},
                                               {"endSizeScale", 1.6},
                                               {"startColor", Col({1, 0.93, 0.6}, 0.8)},
                                               {"endColor", Col({1, 0.85, 0.4}, 0)},
                                               {"shapeRadius", 0},
                                               {"maxParticles", 1}}),
                      true);
    json ring = part("ring",
                     Merge(OneShot(0.05, 16), {{"startLifetime", Vec2(0.3, 0.35)},
                                               {"startSpeed", Vec2(4.5, 4.5)},
                                               {"startSize", Vec2(0.14, 0.14)},
                                               {"startColor", Col({1, 1, 0.85})},
                                               {"endColor", Col({1, 0.8, 0.3}, 0)},
                                               {"shape", ShapeCone},
                                               {"shapeAngle", 90},
                                               {"shapeRadius", 0.05},
                                               {"drag", 2}}),
                     true);
    json twinkle = part("twinkles",
                        Merge(OneShot(0.9, 0, 16), {{"startLifetime", Vec2(0.35, 0.6)},
                                                    {"startSpeed", Vec2(0.1, 0.5)},
                                                    {"startSize", Vec2(0.12, 0.22)},
                                                    {"endSizeScale", 0.2},
                                                    {"startColor", Col({1, 0.8, 0.16})},
                                                    {"endColor", Col({1, 0.62, 0.08}, 0)},
                                                    {"shape", ShapeSphere},
                                                    {"shapeRadius", 0.6},
                                                    {"maxParticles", 16}}),
                        false);
    Write(root, "Particles/NewEffect/Vfx/vfx_key",
          {{"name", "vfx_key"},
           {"components",
            {Particles(Merge(OneShot(0.05, 22), {{"startLifetime", Vec2(0.5, 0.9)},
                                                 {"startSpeed", Vec2(2, 4)},
                                                 {"startSize", Vec2(0.12, 0.24)},
                                                 {"endSizeScale", 0.3},
                                                 {"startColor", Col({1, 0.78, 0.14})},
                                                 {"endColor", Col({0.95, 0.55, 0.05}, 0)},
                                                 {"shape", ShapeSphere},
                                                 {"shapeRadius", 0.15},
                                                 {"gravity", 0.25},
                                                 {"drag", 2.5},
                                                 {"stopAction", StopNone},
                                                 {"maxParticles", 24}}),
                       false)}},
           {"children", {flash, ring, twinkle}}});
}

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

}  // namespace

int main(int argc, char** argv) {
    const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path("assets");
    WritePlayer(root);
    WriteSkins(root);
    WriteAnimation(root);
    WriteEffects(root);
    WriteDeathBody(root);
    WritePoleAnimation(root);
    WritePoles(root);
    WriteChestKey(root);
    std::cout << "GenRacers: wrote " << written << " files under " << root.string() << "\n";
    return 0;
}
