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
// The racer template

void WritePlayer(const fs::path& root) {
    // The dust trails the racer for as long as it exists, so it loops and takes nothing from the
    // one-shot settings. Turning by -30 about x leans its +y backwards, to about 0.87 up and 0.5
    // back. World space leaves each puff where it was made while the racer runs on; in local space
    // the cloud would be carried along. At most 18 x 0.6 = 11 puffs are alive, well under the
    // maximum of 32.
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
    // The core has no position or rotation of its own, so it takes both from this object and is
    // switched together with it. The turn of -90 about x points +y straight back. The core stays
    // inside the outer flame because its cone is narrower, 8 against 15, and its particles travel
    // at most 3 x 0.25 = 0.75 units against 4 x 0.5 = 2. The maximums leave room: 60 x 0.5 = 30 of
    // 48 here, 40 x 0.25 = 10 of 24 in the core.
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
    // The tree holds copies of the dust and the boost, so changes to either have to come before
    // "player" is built. It has no body mesh, only physics, shadow and particles. The capsule's
    // centre must stay at half its height to keep the origin at the feet: 0.8 for 1.6, so a height
    // of 1.8 would need 0.9. Its rotation is frozen so that contacts can't tip the racer over.
    Write(root, "Prefabs/Player", player);
}

}  // namespace racers
