#pragma once
// What the sections of GenRacers (tools/racers/*.cpp, one per section; main in tools/GenRacers.cpp) share.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace racers {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------------------
// Numbers and text (Json.cpp)

/// Rounds to 4 decimals so that the files stay short and readable; never writes -0.
double R(double v);

struct V {
    double x = 0, y = 0, z = 0;
};
struct Rgb {
    double r, g, b;
};

json Vec(V v);
json Vec2(double a, double b);
json Col(Rgb c, double a = 1);

/// Files written so far.
extern int written;
/// Writes `j` as the asset "<assetPath>.json" under `root`; exits the tool when the file cannot be written.
void Write(const fs::path& root, const std::string& assetPath, const json& j);

// ---------------------------------------------------------------------------------------------------------
// Colours

constexpr Rgb Black{0.06, 0.06, 0.07};
constexpr Rgb White{0.96, 0.96, 0.95};
constexpr Rgb Skin{0.98, 0.79, 0.65};
constexpr Rgb SkinTan{0.86, 0.62, 0.45};
constexpr Rgb Metal{0.55, 0.56, 0.6};
constexpr Rgb Gold{0.98, 0.78, 0.2};
constexpr Rgb Red{0.86, 0.12, 0.12};

inline Rgb Darker(Rgb c, double f = 0.75) {
    return {c.r * f, c.g * f, c.b * f};
}

// ---------------------------------------------------------------------------------------------------------
// The rig (Rig.cpp)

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

std::string BonePath(int b);
/// Height of a bone's origin above the feet in the rest pose.
double BoneY(int b);
json BoneTree(int b);

// ---------------------------------------------------------------------------------------------------------
// Mesh parts, each placed in the space of its bone (Parts.cpp)

using Parts = std::vector<json>;

json Part(const char* shape, int bone, V at, Rgb c, V rot = {}, V scale = {1, 1, 1});
json Box(int bone, V at, V size, Rgb c, V rot = {});
json Sph(int bone, V at, double r, Rgb c, V scale = {1, 1, 1});
json Cap(int bone, V at, double r, double h, Rgb c, V rot = {});
json Cyl(int bone, V at, double r, double h, Rgb c, V rot = {}, int segments = 0);
json Cone(int bone, V at, double r, double h, Rgb c, V rot = {}, int segments = 0, V scale = {1, 1, 1});
json Tor(int bone, V at, double r, double tube, Rgb c, V rot = {});

/// Mirror of a left-side bone (and its x offsets) for the right side.
inline int Right(int b) {
    return b - LClavicle + RClavicle;
}
inline int RightLeg(int b) {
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

void StripedBox(Parts& p, int bone, V at, V size, Rgb a, Rgb b, double band);
void StripedLimb(Parts& p, int bone, double r, double y0, double y1, Rgb a, Rgb b, double band);
void NeckPiece(Parts& p, Rgb skin, double r = 0.055);
void Face(Parts& p, Rgb skin, Rgb eyes = Black, bool nose = true, bool mouth = true);
void Hair(Parts& p, Rgb hair);
void Torso(Parts& p, Rgb hips, Rgb belly, Rgb chest);
void Arms(Parts& p, Rgb upper, Rgb fore, Rgb hand, double r = 0.055);
void Legs(Parts& p, Rgb thigh, Rgb calf, double r = 0.078);
void Shoes(Parts& p, Rgb shoe, Rgb sole);

// The nine characters (Characters.cpp)
Parts Prisoner();
Parts Basic();
Parts Diver();
Parts Frank();
Parts Chef();
Parts Vampire();
Parts Pirate();
Parts Cowboy();
Parts Bear();

// Materials (Materials.cpp)
json StandardMaterial(const std::string& name);
json ParticleMaterial(bool additive);

// Animation (Animation.cpp)
/// A key of an animation curve: time and value.
struct Key {
    double t, x, y, z;
};
extern const char* ControllerPath;
void WriteAnimation(const fs::path& root);

// Character skins (Skins.cpp)
void WriteSkins(const fs::path& root);

// Effects (Effects.cpp)
constexpr int ShapeCone = 0, ShapeSphere = 1, ShapeBox = 2;
constexpr int StopNone = 0, StopDestroy = 2;
/// A particle system component: the given fields over the engine's defaults.
json Particles(json fields, bool additive);
/// Settings every one-shot burst shares: plays once when made and removes its object when done.
json OneShot(double duration, int burst, double rate = 0);
json Merge(json a, const json& b);
void WriteEffects(const fs::path& root);

// The racer template (Player.cpp)
/// The physics layer that ray casts skip unless they ask for it.
constexpr int NoRaycastLayer = 2;
void WritePlayer(const fs::path& root);

// The dead body (DeadBody.cpp)
void WriteDeathBody(const fs::path& root);

// The chest key and its sparkle (ChestKey.cpp)
void WriteChestKey(const fs::path& root);

// Poles (Poles.cpp)
void WritePoleAnimation(const fs::path& root);
void WritePoles(const fs::path& root);

}  // namespace racers
