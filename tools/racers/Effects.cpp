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
// Effects

/// A particle system component: the given fields over the engine's defaults.
json Particles(json fields, bool additive) {
    // The material is picked here from the flag: true gives the additive blend used for sparks,
    // glows and flames, false the plain one used for dust and smoke. Both keys are set before the
    // caller's fields are copied in.
    json c = {{"type", "ParticleSystem"}, {"material", ParticleMaterial(additive)}};
    // A field given by the caller replaces a key of the same name, so passing "material" would
    // override the flag. Null or empty fields add nothing. The result is one flat object with
    // settings beside "type", which is why a finished component can still be edited by key, as the
    // hit flash is further down.
    for (auto it = fields.begin(); it != fields.end(); ++it) c[it.key()] = it.value();
    return c;
}

/// Settings every one-shot burst shares: plays once when made and removes its object when done.
json OneShot(double duration, int burst, double rate) {
    // The stop action suits the root of an effect. A child particle system built from these
    // settings has to put StopNone over it through Merge, so that only the root decides when the
    // effect goes away. The burst comes out on top of the steady rate: duration 0.8, burst 30 and
    // rate 45 make about 30 + 0.8 x 45 = 66 particles.
    return {{"duration", R(duration)}, {"looping", false},    {"playOnAwake", true},
            {"rateOverTime", R(rate)}, {"burstCount", burst}, {"stopAction", StopDestroy}};
}

// The second argument wins wherever both have a key, which is what lets a call replace a shared
// one-shot setting such as "stopAction". The first is taken by value, so the caller's object stays
// as it was. The merge is shallow: a nested value is replaced whole, not combined. Both are meant
// to be objects, since key() throws on the iterator of an array.
json Merge(json a, const json& b) {
    for (auto it = b.begin(); it != b.end(); ++it) a[it.key()] = it.value();
    return a;
}

// Each effect is built as a tree in memory and then written by Write, which makes the directories
// and ends the program if the file can't be written, so effects written before a failure stay on
// disk. The "name" in a tree repeats the last part of its asset path; rename both together.
// One-shot effects start from OneShot, while those the game switches on and off list their own
// looping settings.
void WriteEffects(const fs::path& root) {
    // Write appends ".json" to the asset path, so "vfx_toground" ends up in
    // Particles/NewEffect/Vfx/vfx_toground.json under the root. The speed lines at the end use a
    // directory of their own instead.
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
    // A single particle that stands still: burst and maximum are both 1, the speed is zero and the
    // zero radius keeps it at the centre. Equal ends in the lifetime and size ranges leave nothing
    // to chance, so each flash lasts 0.18 s at the same starting size. The hit effect below starts
    // from a copy of this object, so a change to its colour or shape shows up there too.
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
    // The smoke sits on the root because its stop action removes the children with it. Its
    // shortest particle lives 0.7 s, longer than the longest spark at 0.6 s or the flash at 0.18
    // s, so neither is cut off. Keep that order when changing lifetimes. The children go in as
    // copies, which leaves "flash" whole for use further down.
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
    // The root again has the longer range: its last sparks can live until 0.8 + 0.35 = 1.15 s,
    // those of the glow until 0.8 + 0.3 = 1.1 s. Over the whole run it makes about 66 sparks
    // against a maximum of 96, and the glow about 2 + 0.8 x 12 = 11.6 against 16, so neither limit
    // holds back emission. Raising a rate or the duration may call for a higher maximum.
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
    // The copy is deep, so these edits leave the flash of the death effect alone. Index 0 is right
    // only while the particle system is the first component of the flash. A mistyped key here
    // would be added as a new field without an error, and the old value would stay in force.
    hitFlash["components"][0]["startSize"] = Vec2(1.3, 1.3);
    // Both ends are set alike to keep the lifetime fixed. At 0.15 s the flash is over in half the
    // time of the shortest-lived star, 0.3 s.
    hitFlash["components"][0]["startLifetime"] = Vec2(0.15, 0.15);
    // Equal speeds are what make this a ring: all ten particles leave together at 5 units per
    // second from almost the same point, so they stay equally far from the centre. In 0.2 to 0.25
    // s that takes them up to 1 to 1.25 units out. A spread in "startSpeed" would blur the ring
    // into a cloud.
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
    // The stars are the root and outlast both children: they live at least 0.3 s, against at most
    // 0.25 s for a ring particle and 0.15 s for the flash. A longer ring would need longer stars,
    // or it would vanish with the root before it had faded.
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
    // Nothing here comes from OneShot, so no stop action removes the object and the game can
    // switch it on again. With a steady rate, the number alive levels out at rate times lifetime:
    // at most 28 x 0.9 = 25 sparks against a maximum of 48, and 4 x 0.8 = 3 halo sprites against
    // 8.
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
    // The root carries no component and no rotation, so the game can place it freely while the
    // child keeps its own turn. Turning by -90 about x takes the child's +y to -z, back along the
    // track, and stands its 36 x 2 x 26 box up, 26 high and 2 deep. A streak at 90 units per
    // second covers the 200 units to the player in about 2.2 s, inside its lifetime of at least
    // 2.4 s; a shorter lifetime or a slower speed would end streaks before they arrive. Up to 90 x
    // 2.8 = 252 are alive, under the maximum of 320.
    Write(root, "Particles/wind/wind_speedup", {{"name", "wind_speedup"}, {"children", {lines}}});
}

}  // namespace racers
