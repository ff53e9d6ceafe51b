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

}  // namespace racers
