/*
 * Turns sound, music and vibration requests into trace events and keeps the three on/off settings
 * in the main store. The play calls do nothing while tracing is off, and they do not consult the
 * settings. Getters and setters share two helpers, so all settings use the same encoding.
 */
#include "audio/Voice.h"

#include "platform/app/Trace.h"
#include "platform/store/KeyValueStore.h"

namespace {
constexpr const char* s_voiceKey = "GameSetting_voice";
constexpr const char* s_musicKey = "GameSetting_music";
constexpr const char* s_vibrateKey = "GameSetting_vibrate";

bool Setting(const char* key) {
    // An absent key reads as 1, so it counts as on; any stored number other than 1 counts as off.
    return vx::KeyValueStore::Main().GetInt(key, 1) == 1;
}

void StoreSetting(const char* key, bool able) {
    vx::KeyValueStore::Main().SetInt(key, able ? 1 : 0);
}
}  // namespace

void Voice::PlaySoundEffect(const std::string& key) {
    if (vx::Trace::Enabled()) vx::Trace::Emit("sound", {{"key", key}});
}

void Voice::PlayVibration(int strength) {
    if (vx::Trace::Enabled()) vx::Trace::Emit("vibrate", {{"args", vx::TraceValue::Array({strength})}});
}

void Voice::PlayBgMusic(const std::string& key) {
    if (vx::Trace::Enabled()) vx::Trace::Emit("music", {{"key", key.empty() ? BgMusicName : key}});
}

bool Voice::GetVoice() {
    return Setting(s_voiceKey);
}

void Voice::SetVoice(bool able) {
    StoreSetting(s_voiceKey, able);
}

bool Voice::GetMusic() {
    return Setting(s_musicKey);
}

// The music itself follows the setting once the sound player lands; the setting is kept already.
void Voice::SetMusic(bool able, bool /*doMusic*/) {
    StoreSetting(s_musicKey, able);
}

bool Voice::GetVibration() {
    return Setting(s_vibrateKey);
}

void Voice::SetVibration(bool able) {
    StoreSetting(s_vibrateKey, able);
    // The play call itself ignores the setting, so the check is made here.
    if (able) PlayVibration(1);
}
