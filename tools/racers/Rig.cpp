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
// The rig, shared by every character: rest pose with identity rotations, so bone space is world-aligned.
// Facing +z with +x on the racer's right; feet at y = 0, about 1.7 units tall.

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

}  // namespace racers
