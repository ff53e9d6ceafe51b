/*
 * Pins the contents and lookup rules of the static data tables for sounds, levels, skins, gifts,
 * strings and names. Dic() gives a table's rows in order, Tem() a row pointer or nullptr, Get() a
 * reference or an exception, and Lis() the rows under a key prefix. The expectations are literal
 * keys, counts and values, so changing a row they cover means changing them as well.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/GiftConfig.h"
#include "data/LevelConfig.h"
#include "data/NameConfig.h"
#include "data/SkinsConfig.h"
#include "data/SoundConfig.h"
#include "data/StringsConfig.h"

namespace {

// Reduces the row pointers from Lis() to their keys, keeping their order, so a failed comparison
// prints keys instead of addresses. Each pointer is dereferenced unchecked, so none may be null.
template <class T>
std::vector<std::string> Keys(const std::vector<const T*>& rows) {
    std::vector<std::string> out;
    for (const T* r : rows) out.push_back(r->key);
    return out;
}

// The table type must be named at the call, as in AllKeys<SoundConfig>(), since no argument lets
// it be deduced.
template <class T>
std::vector<std::string> AllKeys() {
    std::vector<std::string> out;
    for (const T& r : T::Dic()) out.push_back(r.key);
    return out;
}

const std::vector<std::string> Music = {"BGM:bg1", "BGM:bg2", "BGM:bg3", "BGM:bg4", "BGM:bg"};
const std::vector<std::string> Effects = {
    "SFX:eDeath", "SFX:coin",  "SFX:finish",     "SFX:boxKey",  "SFX:death",    "SFX:boxOpen", "SFX:jump",
    "SFX:hit",    "SFX:stick", "SFX:springJump", "SFX:speedUp", "SFX:poleJump", "SFX:poleEnd"};

TEST(DataTables, TemJoinsPartsWithColons) {
    struct Case {
        const char* what;
        const SoundConfig* got;
        const char* key;  // nullptr: no row
    };
    // The lookups run while this array is built, before the loop sets a trace, so c.what labels
    // only the comparisons.
    const Case cases[] = {
        {"two parts", SoundConfig::Tem("SFX", "jump"), "SFX:jump"},
        {"one joined part", SoundConfig::Tem("SFX:jump"), "SFX:jump"},
        {"category alone", SoundConfig::Tem("SFX"), nullptr},
        {"unknown name", SoundConfig::Tem("SFX", "nope"), nullptr},
        {"case matters", SoundConfig::Tem("sfx", "jump"), nullptr},
        {"default music", SoundConfig::Tem("BGM", "bg"), "BGM:bg"},
        {"music by number", SoundConfig::Tem("BGM", std::string("bg") + std::to_string(2)), "BGM:bg2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.key) {
            EXPECT_EQ(c.got, nullptr);
        } else {
            ASSERT_NE(c.got, nullptr);
            EXPECT_EQ(c.got->key, c.key);
        }
    }
    EXPECT_EQ(SoundConfig::Tem("SFX", "jump"), SoundConfig::Tem("SFX:jump"));  // the same shared row
}

TEST(DataTables, TemTakesIntegersInDecimal) {
    ASSERT_NE(LevelConfig::Tem(1001), nullptr);
    EXPECT_EQ(LevelConfig::Tem(1001)->key, "1001");
    // An integer and its decimal text reach the same row: 1050 is looked up as "1050". The rows
    // run from 1001 to 1050, so the neighbours just outside, 1000 and 1051, give nullptr.
    EXPECT_EQ(LevelConfig::Tem(1050), LevelConfig::Tem("1050"));
    EXPECT_EQ(LevelConfig::Tem(1051), nullptr);
    EXPECT_EQ(LevelConfig::Tem(1000), nullptr);
    EXPECT_EQ(GiftConfig::Tem(2)->high, 200);
    // Where Tem(1051) returns nullptr, Get(1051) throws, so callers of Get() have no null to check
    // for.
    EXPECT_THROW(LevelConfig::Get(1051), vx::ContentError);
    EXPECT_EQ(&LevelConfig::Get(1003), LevelConfig::Tem("1003"));
}

TEST(DataTables, LisTakesRowsByKeyPrefixInTableOrder) {
    // Common rows come first, then music, then effects: 2 + 5 + 13 = 20 rows, the size checked
    // below.
    std::vector<std::string> all = {"Common:button", "Common:tick"};
    all.insert(all.end(), Music.begin(), Music.end());
    all.insert(all.end(), Effects.begin(), Effects.end());
    struct Case {
        const char* what;
        std::vector<std::string> got;
        std::vector<std::string> want;
    };
    // A prefix matches whole colon-separated parts, not characters. "BG" therefore finds nothing
    // although "BGM:bg1" starts with it, and "BGM" with "bg" finds only "BGM:bg", not "BGM:bg1" to
    // "BGM:bg4". Passing no parts selects the whole table.
    const Case cases[] = {
        {"BGM", Keys(SoundConfig::Lis("BGM")), Music},
        {"SFX", Keys(SoundConfig::Lis("SFX")), Effects},
        {"BG is no category", Keys(SoundConfig::Lis("BG")), {}},
        {"SFX + jump", Keys(SoundConfig::Lis("SFX", "jump")), {"SFX:jump"}},
        {"SFX:jump as one part", Keys(SoundConfig::Lis("SFX:jump")), {"SFX:jump"}},
        {"BGM + bg is the default only", Keys(SoundConfig::Lis("BGM", "bg")), {"BGM:bg"}},
        {"no parts", Keys(SoundConfig::Lis()), all},
        {"Common", Keys(SoundConfig::Lis("Common")), {"Common:button", "Common:tick"}},
        {"one-part keys", Keys(LevelConfig::Lis(1007)), {"1007"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
    EXPECT_EQ(SoundConfig::Dic().size(), 20u);
    EXPECT_EQ(AllKeys<SoundConfig>(), all);
}

TEST(DataTables, SoundRowsPlayAsListed) {
    for (const SoundConfig& r : SoundConfig::Dic()) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(r.MutexSoundID, "");
        EXPECT_EQ(r.MutexAndStopSoundID, "");
        EXPECT_EQ(r.Delay, 0.f);
        // Looping must agree with the key's category in both directions: a BGM row that doesn't
        // loop fails, and so does an SFX or Common row that does.
        EXPECT_EQ(r.IsLoop, r.key.starts_with("BGM:"));
        EXPECT_FALSE(r.Name.empty());
    }
    EXPECT_FLOAT_EQ(SoundConfig::Get("BGM:bg3").Volume, 0.95f);  // the music is mastered to sit with the cues
    EXPECT_EQ(SoundConfig::Get("BGM:bg2").Name, "Only Us");
    EXPECT_FLOAT_EQ(SoundConfig::Get("SFX:eDeath").Volume, 0.8f);
    EXPECT_FLOAT_EQ(SoundConfig::Get("SFX:poleJump").Volume, 1.f);  // a reward, mastered above routine cues
    EXPECT_EQ(SoundConfig::Get("SFX:poleJump").Name, "ESM_Perfect");
    EXPECT_EQ(SoundConfig::Get("Common:button").Name, "Wood_Block_Tone_Tap_4_App_Click");
}

TEST(DataTables, LevelsFollowTheirPattern) {
    const auto& levels = LevelConfig::Dic();
    ASSERT_EQ(levels.size(), 50u);
    // One cycle of twelve levels, three for each colour from 2 to 5. Level 12 takes colours[11] =
    // 5 and level 13 wraps to colours[0] = 2.
    const int colours[] = {2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5};
    int keyed = 0;
    for (int n = 1; n <= 50; ++n) {
        const LevelConfig& r = levels[static_cast<size_t>(n - 1)];
        SCOPED_TRACE(r.key);
        EXPECT_EQ(r.key, std::to_string(1000 + n));
        EXPECT_EQ(r.jsonIndex, r.key);
        EXPECT_EQ(r.index, n);
        EXPECT_EQ(r.hasKey, n % 3 == 0);
        EXPECT_EQ(r.roadColor, colours[(n - 1) % 12]);
        EXPECT_EQ(r.bgColor, r.roadColor);
        EXPECT_EQ(r.fogColor, r.roadColor);
        // hasKey adds 1 when true; the multiples of 3 up to 50 run from 3 to 48, which makes 16.
        keyed += r.hasKey;
    }
    EXPECT_EQ(keyed, 16);
    EXPECT_EQ(levels[48].roadColor, 2);  // rows 49 and 50 start the pattern again
    EXPECT_EQ(levels[49].roadColor, 2);
    EXPECT_TRUE(LevelConfig::Get(1048).hasKey);
    EXPECT_EQ(LevelConfig::Get(1012).roadColor, 5);
    EXPECT_EQ(LevelConfig::Get(1013).roadColor, 2);
}

TEST(DataTables, SkinsWalkPolesThenCharacters) {
    EXPECT_EQ(AllKeys<SkinsConfig>(),
              (std::vector<std::string>{"101", "102", "103", "104", "105", "106", "107", "108", "109", "201",
                                        "202", "203", "204", "205", "206", "207", "208", "209"}));
    for (const SkinsConfig& r : SkinsConfig::Dic()) {
        SCOPED_TRACE(r.key);
        // The first digit of the key sorts the skins: 1 for a pole, 2 for a character. Only
        // characters have an image path, so it is empty exactly when isPole is true.
        EXPECT_EQ(r.isPole, r.key[0] == '1');
        EXPECT_EQ(r.imagePath.empty(), r.isPole);
        // Takes the last digit of a three-digit key: "205" gives "5" and a path ending in
        // Character_skin_05. A key such as "110" would give "0", so the rule covers nine skins of
        // each kind.
        const std::string n = r.key.substr(2);
        EXPECT_EQ(r.modePath, r.isPole ? "Prefabs/Skins/Stick/Stick_0" + n
                                       : "Prefabs/Skins/Character/Character_skin_0" + n);
    }
    EXPECT_EQ(SkinsConfig::Get("201").imagePath, "UI/Texture/Bar_Prisoner");
    EXPECT_EQ(SkinsConfig::Get("205").imagePath, "UI/Texture/Bar_chef");
    EXPECT_EQ(SkinsConfig::Get("209").imagePath, "UI/Texture/Bar_bear");
}

TEST(DataTables, GiftBands) {
    ASSERT_EQ(GiftConfig::Dic().size(), 2u);
    const GiftConfig& first = GiftConfig::Get("1");
    EXPECT_EQ(first.high, 400);
    EXPECT_EQ(first.boxGift, "400+20+20+20+20+20+20+20+20");
    EXPECT_EQ(first.wight, "1+20+20+20+20+20+20+20+20");
    const GiftConfig& other = GiftConfig::Get("2");
    EXPECT_EQ(other.high, 200);
    EXPECT_EQ(other.boxGift, "200+20+20+20+20+20+20+20+21");
    EXPECT_EQ(other.wight, "1+20+20+20+20+20+20+20+21");
}

TEST(DataTables, StringsAreQuotedExactly) {
    ASSERT_EQ(StringsConfig::Dic().size(), 25u);
    EXPECT_EQ(StringsConfig::Dic()[0].key, "@level");
    EXPECT_EQ(StringsConfig::Dic()[22].key, "rank_3");
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {{"@level", "LEVEL {0}"},
                          {"@InternetLost", "Internet connection lost, please check it out and try again."},
                          {"@NotReady", "Ads are not ready yet. Please try again in a few seconds."},
                          {"@levelLock", "Pass The Previous Level To Unlock!"},
                          {"@MoneyNotEnough", "Not enough money"},
                          {"@NotEnoughMoney", "Not Enough Money"},
                          {"Lv", "{0}级"},
                          {"Cultivate_1", "士兵培养"},
                          {"@TopToStart", "TAP TO START"},
                          {"RankTitle_3", "THIRD PLACE"},
                          {"SkinTitle_0", "STICKS"},
                          {"rank_2", "nd"},
                          {"rank_4", "th"},
                          {"RankTitle_4", "FOURTH PLACE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_NE(StringsConfig::Tem(c.key), nullptr);
        EXPECT_EQ(StringsConfig::Tem(c.key)->text, c.text);
    }
    EXPECT_EQ(StringsConfig::Tem("rank_5"), nullptr);
}

TEST(DataTables, RivalNamesAreUniqueAndAlphabetical) {
    const auto& names = NameConfig::Dic();
    // Guards the index arithmetic at the end: with fewer than 13 names, names.size() - tail.size()
    // would wrap round, both being unsigned.
    ASSERT_EQ(names.size(), 3023u);
    std::set<std::string> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        // insert() reports false for a name already seen, so this finds a repeat even where the
        // table is out of order; the strict less-than below would catch only neighbouring repeats.
        EXPECT_TRUE(seen.insert(names[i].key).second) << names[i].key;
        if (i > 0) {
            EXPECT_LT(names[i - 1].key, names[i].key) << i;
        }
    }
    const std::vector<std::string> head = {"Aaron", "Abbey", "Abbie",   "Abby", "Abigail",
                                           "Ada",   "Adah",  "Adaline", "Adam", "Addie"};
    const std::vector<std::string> tail = {"Winston", "Wm",      "Woodrow",   "Wyatt",   "Xavier",
                                           "Yong",    "Young",   "Zachariah", "Zachary", "Zachery",
                                           "Zack",    "Zackary", "Zane"};
    for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(names[i].key, head[i]);
    // Lines the tail up with the end of the table: 3023 - 13 = 3010, so i = 0 checks names[3010]
    // and i = 12 the last row.
    for (size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(names[names.size() - tail.size() + i].key, tail[i]);
    EXPECT_NE(NameConfig::Tem("Williams"), nullptr);
    EXPECT_EQ(NameConfig::Tem("Zelda"), nullptr);
}

}  // namespace
