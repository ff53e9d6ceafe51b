#pragma once
#include <string>

#include "data/ConfigTable.h"

/// A first name for a rival racer; the key is the whole row.
class NameConfig : public ConfigTable<NameConfig> {
public:
    std::string key;  ///< the name

    static constexpr const char* TableName = "NameConfig";

private:
    friend class ConfigTable<NameConfig>;
    static void AddRows(Rows& rows);
};
