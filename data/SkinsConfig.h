#pragma once
#include <string>

#include "data/ConfigTable.h"

/// A vaulting pole or a character skin of the shop.
class SkinsConfig : public ConfigTable<SkinsConfig> {
public:
    std::string key;        ///< item key, also the saved ownership and equipped value
    bool isPole = false;    ///< true for a pole, false for a character skin
    std::string modePath;   ///< template path of the item's model
    std::string imagePath;  ///< icon sprite path of a character skin; empty for poles

    static constexpr const char* TableName = "SkinsConfig";

private:
    friend class ConfigTable<SkinsConfig>;
    static void AddRows(Rows& rows);
};
