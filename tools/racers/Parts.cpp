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
// Mesh parts, each placed in the space of its bone

json Part(const char* shape, int bone, V at, Rgb c, V rot, V scale) {
    json p = {{"shape", shape}, {"bone", bone}, {"position", Vec(at)}};
    // Rotation and scale are written only when they differ from no turn and from 1, so a reader
    // has to take a missing key as exactly that. The test uses the unrounded values: a turn of
    // 0.00001 degrees is still written, as zeros.
    if (rot.x != 0 || rot.y != 0 || rot.z != 0) p["rotation"] = Vec(rot);
    if (scale.x != 1 || scale.y != 1 || scale.z != 1) p["scale"] = Vec(scale);
    p["color"] = Col(c);
    return p;
}
json Box(int bone, V at, V size, Rgb c, V rot) {
    json p = Part("Box", bone, at, c, rot);
    // The size is the full length of each side, centred on the position. StripedBox relies on this
    // when it gives each piece the height top - lo around the midpoint.
    p["size"] = Vec(size);
    return p;
}
json Sph(int bone, V at, double r, Rgb c, V scale) {
    json p = Part("Sphere", bone, at, c, {}, scale);
    p["radius"] = R(r);
    return p;
}
json Cap(int bone, V at, double r, double h, Rgb c, V rot) {
    json p = Part("Capsule", bone, at, c, rot);
    p["radius"] = R(r);
    p["height"] = R(h);
    return p;
}
json Cyl(int bone, V at, double r, double h, Rgb c, V rot, int segments) {
    json p = Part("Cylinder", bone, at, c, rot);
    p["radius"] = R(r);
    p["height"] = R(h);
    // Zero or less leaves the key out, and with it the choice of how round the part is.
    if (segments > 0) p["segments"] = segments;
    return p;
}
json Cone(int bone, V at, double r, double h, Rgb c, V rot, int segments, V scale) {
    json p = Part("Cone", bone, at, c, rot, scale);
    p["radius"] = R(r);
    p["height"] = R(h);
    if (segments > 0) p["segments"] = segments;
    return p;
}
json Tor(int bone, V at, double r, double tube, Rgb c, V rot) {
    json p = Part("Torus", bone, at, c, rot);
    p["radius"] = R(r);
    p["tube"] = R(tube);
    return p;
}

/// A box split into horizontal bands of `band` height that alternate a/b by height above the feet, so
/// stripes line up across the body in the rest pose.
void StripedBox(Parts& p, int bone, V at, V size, Rgb a, Rgb b, double band) {
    // Heights are measured from the feet while choosing bands and turned back to bone space when a
    // piece is added. The band must be positive. With the bone at 1.0, at.y 0.1, size.y 0.22 and
    // bands of 0.1, the box runs from 0.99 to 1.21 and is cut at 1.0, 1.1 and 1.2 into pieces
    // coloured b, a, b, a.
    const double base = BoneY(bone);
    double lo = base + at.y - size.y / 2;
    const double hi = base + at.y + size.y / 2;
    while (lo < hi - 1e-6) {
        // The small addition puts a height on a border into the band above it despite rounding. In
        // doubles 0.3 / 0.1 comes out just under 3 and would otherwise count as band 2, giving a
        // piece with no real height.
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
    // The end balls take their colour from just inside the limb. An end lying exactly on a border
    // would otherwise get the colour of the band beyond it and not match the cylinder it closes.
    p.push_back(Sph(bone, {0, y0, 0}, r, colourAt(y0 - 1e-4)));
    p.push_back(Sph(bone, {0, y1, 0}, r, colourAt(y1 + 1e-4)));
    double top = y0;
    while (top > y1 + 1e-6) {
        // Walking down, a top on a border belongs to the band below, so the small amount is
        // subtracted here. Without it a top at exactly 10 bands would give lo equal to top, and
        // the loop would add empty cylinders without end.
        const double k = std::floor((base + top) / band - 1e-6);
        const double lo = std::max(y1, k * band - base);
        p.push_back(Cyl(bone, {0, (top + lo) / 2, 0}, r, top - lo, colourAt((top + lo) / 2), {}, 12));
        top = lo;
    }
}

// The usual body, piece by piece; characters swap or add pieces.

void NeckPiece(Parts& p, Rgb skin, double r) {
    p.push_back(Cyl(Neck, {0, 0.03, 0}, r, 0.1, skin));
}

void Face(Parts& p, Rgb skin, Rgb eyes, bool nose, bool mouth) {
    p.push_back(Sph(Head, {0, 0.15, 0}, 0.17, skin));
    // The eye centres lie about 0.161 from the middle of the head, just under its radius of 0.17,
    // so most of the outer half shows. A bigger head needs the features moved out.
    p.push_back(Sph(Head, {-0.06, 0.17, 0.148}, 0.026, eyes));
    p.push_back(Sph(Head, {0.06, 0.17, 0.148}, 0.026, eyes));
    if (nose) p.push_back(Sph(Head, {0, 0.12, 0.168}, 0.028, Darker(skin, 0.92)));
    if (mouth) p.push_back(Box(Head, {0, 0.075, 0.152}, {0.06, 0.014, 0.02}, Darker(skin, 0.55)));
}

void Hair(Parts& p, Rgb hair) {
    // Slightly larger than the head but shifted back: the hair reaches z = 0.15 in front, the head
    // 0.17, so the face stays clear.
    p.push_back(Sph(Head, {0, 0.185, -0.028}, 0.178, hair, {1.02, 0.92, 1}));
}

void Torso(Parts& p, Rgb hips, Rgb belly, Rgb chest) {
    p.push_back(Box(Pelvis, {0, -0.02, 0}, {0.32, 0.2, 0.2}, hips));
    p.push_back(Box(Spine, {0, 0.1, 0}, {0.31, 0.22, 0.19}, belly));
    p.push_back(Box(Spine1, {0, 0.12, 0}, {0.37, 0.26, 0.22}, chest));
}

void Arms(Parts& p, Rgb upper, Rgb fore, Rgb hand, double r) {
    BothArms(LUpperArm, [&](int b, double) {
        p.push_back(Sph(b, {0, -0.01, 0}, r + 0.008, upper));
        p.push_back(Cap(b, {0, -0.13, 0}, r, 0.3, upper));
    });
    BothArms(LForearm, [&](int b, double) { p.push_back(Cap(b, {0, -0.12, 0}, r - 0.005, 0.28, fore)); });
    BothArms(LHand, [&](int b, double) { p.push_back(Sph(b, {0, -0.05, 0}, r + 0.005, hand)); });
}

void Legs(Parts& p, Rgb thigh, Rgb calf, double r) {
    BothLegs(LThigh, [&](int b, double) { p.push_back(Cap(b, {0, -0.19, 0}, r, 0.44, thigh)); });
    BothLegs(LCalf, [&](int b, double) { p.push_back(Cap(b, {0, -0.17, 0}, r - 0.012, 0.4, calf)); });
}

void Shoes(Parts& p, Rgb shoe, Rgb sole) {
    BothLegs(LFoot, [&](int b, double) {
        // The shoe's underside and the sole's top meet at -0.03; change one height or position and
        // the other has to follow.
        p.push_back(Box(b, {0, 0.0025, 0.045}, {0.12, 0.065, 0.24}, shoe));
        p.push_back(Box(b, {0, -0.045, 0.05}, {0.125, 0.03, 0.26}, sole));
    });
}

}  // namespace racers
