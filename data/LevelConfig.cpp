#include "data/LevelConfig.h"

void LevelConfig::AddRows(Rows& rows) {
    // Fifty levels; every third one has a chest key, and the palette mood changes every three levels.
    for (int n = 1; n <= 50; ++n) {
        LevelConfig r;
        r.key = std::to_string(1000 + n);
        r.jsonIndex = r.key;
        r.index = n;
        r.hasKey = n % 3 == 0;
        const int colour = 2 + ((n - 1) / 3) % 4;
        r.roadColor = colour;
        r.bgColor = colour;
        r.fogColor = colour;
        rows.Add(std::move(r));
    }
}
