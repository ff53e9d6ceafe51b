/*
 * Fills the chest prize table with its two rank bands.
 */
#include "data/GiftConfig.h"

void GiftConfig::AddRows(Rows& rows) {
    auto add = [&rows](const char* key, int high, const char* boxGift, const char* wight) {
        GiftConfig r;
        r.key = key;
        r.high = high;
        r.boxGift = boxGift;
        r.wight = wight;
        rows.Add(std::move(r));
    };
    // The weights total 161, and the 400 prize has weight 1.
    add("1", 400, "400+20+20+20+20+20+20+20+20", "1+20+20+20+20+20+20+20+20");
    add("2", 200, "200+20+20+20+20+20+20+20+21", "1+20+20+20+20+20+20+20+21");
}
