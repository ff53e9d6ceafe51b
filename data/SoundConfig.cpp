/*
 * Supplies the sound cue rows, which ConfigTable requests once, on the first lookup, and then
 * indexes by key.
 */
#include "data/SoundConfig.h"

void SoundConfig::AddRows(Rows& rows) {
    // The two mutex lists are not set here and stay empty. A repeated key would still be listed by
    // Lis, but Find would return only its first row.
    auto add = [&rows](const char* key, const char* name, bool isLoop, float volume) {
        SoundConfig r;
        r.key = key;
        r.Name = name;
        r.Delay = 0.f;
        r.IsLoop = isLoop;
        r.Volume = volume;
        rows.Add(std::move(r));
    };
    add("Common:button", "Wood_Block_Tone_Tap_4_App_Click", false, 1.f);
    add("Common:tick", "Lottery_Tick", false, 1.f);
    add("BGM:bg1", "Fade", true, 0.95f);
    add("BGM:bg2", "Only Us", true, 0.95f);
    add("BGM:bg3", "Nightdrive", true, 0.95f);
    add("BGM:bg4", "Tailwind", true, 0.95f);
    // Lis("BGM") returns this row after the four above, while Lis("BGM", "bg") returns it alone,
    // because the prefix "BGM:bg:" does not match "BGM:bg1".
    add("BGM:bg", "Bg_Energy", true, 0.95f);
    add("SFX:eDeath", "Electro.death_1.1", false, 0.8f);
    add("SFX:coin", "Coin_mini_1.1", false, 1.f);
    add("SFX:finish", "Lvl.finish_1.2", false, 1.f);
    add("SFX:boxKey", "Key_1.1", false, 1.f);
    add("SFX:death", "Game Blood Hit 4", false, 1.f);
    add("SFX:boxOpen", "Box_Open_9", false, 1.f);
    add("SFX:jump", "Jump.3.1", false, 1.f);
    add("SFX:hit", "Obstacle.hit.gelly_3.6", false, 1.f);
    add("SFX:stick", "Stick.bending_1.1", false, 1.f);
    add("SFX:springJump", "Player.jump_1.2", false, 1.f);
    add("SFX:speedUp", "Ring.default_2.1", false, 1.f);
    add("SFX:poleJump", "ESM_Perfect", false, 1.f);
    add("SFX:poleEnd", "ESM_Paper_Scroll_6", false, 1.f);
}
