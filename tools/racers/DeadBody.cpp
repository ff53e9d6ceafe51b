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

}  // namespace racers
