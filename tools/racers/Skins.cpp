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
// Character skins

void WriteSkins(const fs::path& root) {
    struct SkinDef {
        const char* id;
        Parts (*build)();
    };
    // The id becomes the asset name's suffix, so "04" writes Character_skin_04 with the parts
    // Frank() builds.
    const SkinDef skins[] = {{"01", Prisoner}, {"02", Basic},  {"03", Diver},  {"04", Frank}, {"05", Chef},
                             {"06", Vampire},  {"07", Pirate}, {"08", Cowboy}, {"09", Bear}};
    // One list serves all skins because they share the rig. It follows the Bone enum, so entry b
    // is bone b's path from the skin's root: entry 2 (Spine) is "Bip001/Bip001 Pelvis/Bip001
    // Spine".
    json bones = json::array();
    for (int b = 0; b < BoneCount; ++b) bones.push_back(BonePath(b));
    for (const SkinDef& s : skins) {
        const std::string name = std::string("Character_skin_") + s.id;
        const json smr = {{"type", "SkinnedMeshRenderer"},
                          {"material", StandardMaterial(name)},
                          {"bones", bones},
                          {"parts", s.build()}};
        // Every bone descends from Hips, so this one recursive call emits the whole rig, with the
        // same names and nesting that the paths in `bones` spell out.
        const json skin = {{"name", name},
                           {"components", {{{"type", "Animator"}, {"controller", ControllerPath}}, smr}},
                           {"children", {BoneTree(Hips)}}};
        Write(root, "Prefabs/Skins/Character/" + name, skin);
    }
}

}  // namespace racers
