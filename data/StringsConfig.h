#pragma once
#include <string>

#include "data/ConfigTable.h"

/// A display text by key; keys beginning with "@" name text labels in window templates.
class StringsConfig : public ConfigTable<StringsConfig> {
public:
    std::string key;   ///< text key
    std::string text;  ///< display text, possibly with a "{0}" placeholder

    static constexpr const char* TableName = "StringsConfig";

private:
    friend class ConfigTable<StringsConfig>;
    static void AddRows(Rows& rows);
};
