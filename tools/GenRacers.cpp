// Writes the racer content under the asset folder: the racer template "Prefabs/Player", the nine character
// skins with their rig, the shared animation controller with its clips, the racer effects, the dead body,
// the nine poles and the chest key with its sparkle. Deterministic: the same source writes the same bytes.
// Usage: GenRacers [assets-dir]
#include <filesystem>
#include <iostream>

#include "tools/racers/Racers.h"

int main(int argc, char** argv) {
    using namespace racers;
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
