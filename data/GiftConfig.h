#pragma once
#include <string>

#include "data/ConfigTable.h"

/// The chest prizes of one finishing-rank band.
class GiftConfig : public ConfigTable<GiftConfig> {
public:
    std::string key;      ///< rank band: "1" first place, "2" every other place
    int high = 0;         ///< coins of the top prize
    std::string boxGift;  ///< coins of the nine chests, joined by "+"
    std::string wight;    ///< drawing weights of the nine chests, joined by "+", in chest order

    static constexpr const char* TableName = "GiftConfig";

private:
    friend class ConfigTable<GiftConfig>;
    static void AddRows(Rows& rows);
};
