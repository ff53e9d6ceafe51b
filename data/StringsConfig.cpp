#include "data/StringsConfig.h"

void StringsConfig::AddRows(Rows& rows) {
    auto add = [&rows](const char* key, const char* text) {
        StringsConfig r;
        r.key = key;
        r.text = text;
        rows.Add(std::move(r));
    };
    add("@level", "LEVEL {0}");
    add("@NotEnoughMoney", "Not Enough Money");
    add("@InternetLost", "Internet connection lost, please check it out and try again.");
    add("@NotReady", "Ads are not ready yet. Please try again in a few seconds.");
    add("@levelLock", "Pass The Previous Level To Unlock!");
    add("@finish", "FINISH");
    add("@MoneyNotEnough", "Not enough money");
    add("@GotIt", "GOT IT");
    add("@UnlockChapter_1", "You should collect");
    add("@UnlockChapter_2", "to unlock the chapter.");
    add("Lv", "{0}级");
    add("Cultivate_1", "士兵培养");
    add("RankTitle_1", "YOU WIN");
    add("RankTitle_2", "SECOND PLACE");
    add("RankTitle_3", "THIRD PLACE");
    add("SkinTitle_0", "STICKS");
    add("SkinTitle_1", "SKINS");
    add("GetIt", "GET IT");
    add("Next", "NEXT");
    add("@TopToStart", "TAP TO START");
    add("rank_1", "st");
    add("rank_2", "nd");
    add("rank_3", "rd");
    // Four racers share a race, so the last of them gets a title and a suffix too instead of an empty
    // label and an error in the log at every finish.
    add("rank_4", "th");
    add("RankTitle_4", "FOURTH PLACE");
}
