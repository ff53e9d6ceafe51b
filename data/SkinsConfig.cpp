/*
 * Fills the shop's item table with nine poles followed by nine character skins. The rows are added
 * once, on the first access to the table, and the key index is built after them.
 */
#include "data/SkinsConfig.h"

void SkinsConfig::AddRows(Rows& rows) {
    // Sets every field of a row, so each call below is one complete item.
    auto add = [&rows](const char* key, bool isPole, const char* modePath, const char* imagePath) {
        SkinsConfig r;
        r.key = key;
        r.isPole = isPole;
        r.modePath = modePath;
        r.imagePath = imagePath;
        rows.Add(std::move(r));
    };
    // Poles use keys 101 to 109, the last digit matching the model number, and have no icon path.
    // A repeated key would still be listed, but lookup would find only its first row.
    add("101", true, "Prefabs/Skins/Stick/Stick_01", "");
    add("102", true, "Prefabs/Skins/Stick/Stick_02", "");
    add("103", true, "Prefabs/Skins/Stick/Stick_03", "");
    add("104", true, "Prefabs/Skins/Stick/Stick_04", "");
    add("105", true, "Prefabs/Skins/Stick/Stick_05", "");
    add("106", true, "Prefabs/Skins/Stick/Stick_06", "");
    add("107", true, "Prefabs/Skins/Stick/Stick_07", "");
    add("108", true, "Prefabs/Skins/Stick/Stick_08", "");
    add("109", true, "Prefabs/Skins/Stick/Stick_09", "");
    // Skins use 201 to 209 with the same numbering, each with an icon.
    add("201", false, "Prefabs/Skins/Character/Character_skin_01", "UI/Texture/Bar_Prisoner");
    add("202", false, "Prefabs/Skins/Character/Character_skin_02", "UI/Texture/Bar_basic");
    add("203", false, "Prefabs/Skins/Character/Character_skin_03", "UI/Texture/Bar_Diver");
    add("204", false, "Prefabs/Skins/Character/Character_skin_04", "UI/Texture/Bar_Frank");
    add("205", false, "Prefabs/Skins/Character/Character_skin_05", "UI/Texture/Bar_chef");
    add("206", false, "Prefabs/Skins/Character/Character_skin_06", "UI/Texture/Bar_Vampire");
    add("207", false, "Prefabs/Skins/Character/Character_skin_07", "UI/Texture/Bar_Pirate");
    add("208", false, "Prefabs/Skins/Character/Character_skin_08", "UI/Texture/Bar_cowboy");
    add("209", false, "Prefabs/Skins/Character/Character_skin_09", "UI/Texture/Bar_bear");
}
