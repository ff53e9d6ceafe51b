#pragma once
#include <string>

#include "data/ConfigTable.h"

/// One level of the game: its table key, stage template suffix, chest-key flag and palette positions.
class LevelConfig : public ConfigTable<LevelConfig> {
public:
    std::string key;        ///< "1001" to "1050"
    std::string jsonIndex;  ///< stage template suffix: "Prefabs/Stage/Stage_" + jsonIndex
    int index = 0;          ///< ordinal 1 to 50
    bool hasKey = false;    ///< a chest key waits near the finish
    int roadColor = 0;      ///< position in the palette's road colours
    int bgColor = 0;        ///< position in the palette's sky colours
    int fogColor = 0;       ///< position in the palette's fog colours

    static constexpr const char* TableName = "LevelConfig";

private:
    friend class ConfigTable<LevelConfig>;
    static void AddRows(Rows& rows);
};
