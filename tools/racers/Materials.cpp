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

}  // namespace racers
