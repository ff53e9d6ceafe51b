#include "audio/Voice.h"

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "audio/SoundEntity.h"
#include "data/SoundConfig.h"
#include "platform/app/Trace.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/sdk/VibrationBridge.h"
#include "platform/store/KeyValueStore.h"

namespace {
constexpr const char* s_voiceKey = "GameSetting_voice";
constexpr const char* s_musicKey = "GameSetting_music";
constexpr const char* s_vibrateKey = "GameSetting_vibrate";
// What the app's vibration bridge is sent for every request.
constexpr int s_shockMillis = 40;
constexpr int s_shockCount = 1;

// The effect id each cue key last started; entries are replaced, never removed.
std::map<std::string, int, std::less<>> s_soundIds;
// The clip folder tried first (empty: the bare clip name), then the default one.
const std::string s_localization_audio_path;
const std::string s_default_audio_path = "Audio/";
// The app's vibration bridge object, made at the first request and kept.
std::unique_ptr<vx::VibrationBridge> ajc;
// The music cue that last started, for the trace of a resume.
std::string s_lastMusicKey;

bool Setting(const char* key) {
    return vx::KeyValueStore::Main().GetInt(key, 1) == 1;
}

void StoreSetting(const char* key, bool able) {
    vx::KeyValueStore::Main().SetInt(key, able ? 1 : 0);
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (size_t at = s.find(sep); at != std::string_view::npos; at = s.find(sep, from)) {
        parts.push_back(s.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(s.substr(from));
    return parts;
}

// One of the ":"-joined clip names, uniformly. A single name draws nothing, so a table of single names
// leaves the game's one random sequence untouched.
std::string PickName(std::string_view names) {
    const std::vector<std::string_view> parts = Split(names, ':');
    if (parts.size() == 1) return std::string(parts[0]);
    return std::string(parts[vx::Random::Range(0, static_cast<int>(parts.size()))]);
}

void TraceCue(const char* ev, const std::string& key) {
    if (vx::Trace::Enabled()) vx::Trace::Emit(ev, {{"key", key}});
}
}  // namespace

bool Voice::GetVoice() {
    return Setting(s_voiceKey);
}

void Voice::SetVoice(bool able) {
    StoreSetting(s_voiceKey, able);
    VoiceSettingChange.Raise(able);
}

bool Voice::GetMusic() {
    return Setting(s_musicKey);
}

void Voice::SetMusic(bool able, bool DoMusic) {
    StoreSetting(s_musicKey, able);
    if (!DoMusic) return;
    if (able)
        PlayBgMusic();
    else
        PauseBackMusic();
}

bool Voice::GetVibration() {
    return Setting(s_vibrateKey);
}

void Voice::SetVibration(bool able) {
    StoreSetting(s_vibrateKey, able);
    if (able) PlayVibration(1);
}

void Voice::PlayBgMusic(const std::string& key) {
    if (!GetMusic()) return;
    if (IsPlayedBackMusic && key.empty()) {
        const vx::Ref<vx::AudioSource> bg = SoundEntity::BgAudioSource();
        const bool wasPlaying = bg && bg->IsPlaying();
        SoundEntity::ResumeBackgroundMusic();
        if (!wasPlaying && bg && bg->IsPlaying()) TraceCue("music", s_lastMusicKey);
        return;
    }
    PlayBackground(key.empty() ? BgMusicName : key);
    IsPlayedBackMusic = true;
}

void Voice::PlayBackground(const std::string& key) {
    if (!GetMusic()) return;
    const SoundConfig& row = SoundConfig::Get(key);
    const std::string name = PickName(row.Name);
    // The sound player ignores the music that started last, and a missing clip starts nothing.
    const bool again = SoundEntity::s_lastPlayingBgMusicName == name;
    SoundEntity::PlayBackgroundMusic(name, row.Volume);
    if (again || !SoundEntity::s_instance || SoundEntity::s_lastPlayingBgMusicName != name) return;
    s_lastMusicKey = key;
    TraceCue("music", key);
}

void Voice::PauseBackMusic() {
    SoundEntity::PauseBackgroundMusic();
}

void Voice::StopBackgroundMusic() {
    SoundEntity::StopBackgroundMusic();
}

int Voice::PlaySoundEffect(const std::string& soundKey) {
    if (!GetVoice()) return -1;
    const SoundConfig* row = SoundConfig::Tem(soundKey);
    if (!row) {
        vx::Log::Warn("not found SoundEffect key:{}", soundKey);
        return -1;
    }
    return PlaySoundEffect(soundKey, row->Delay, row->IsLoop, row->Volume, false, row);
}

void Voice::PlaySoundEffectOneShot(const std::string& soundKey) {
    if (!GetVoice()) return;
    const SoundConfig* row = SoundConfig::Tem(soundKey);
    if (!row) {
        vx::Log::Warn("not found SoundEffect key:{}", soundKey);
        return;
    }
    PlaySoundEffect(soundKey, 0.f, false, row->Volume, true, row);
}

int Voice::PlaySoundEffect(const std::string& soundKey, float delay, bool isLoop, float volume, bool bOneShot,
                           const SoundConfig* st) {
    if (!GetVoice()) return -1;
    if (!st) st = SoundConfig::Tem(soundKey);
    if (!st) {
        vx::Log::Warn("not found SoundEffect key:{}", soundKey);
        return -1;
    }
    const std::string pick = PickName(st->Name);
    if (pick.empty()) {
        vx::Log::Warn("没有指定的音效资源-播放失败:{}", soundKey);
        return -1;
    }
    if (!st->MutexSoundID.empty())
        for (std::string_view other : Split(st->MutexSoundID, ','))
            if (IsPlaySoundEffect(std::string(other))) {
                vx::Log::Info("播放声音失败[被互斥掉了!]: {}", soundKey);
                return -1;
            }
    if (!st->MutexAndStopSoundID.empty())
        for (std::string_view other : Split(st->MutexAndStopSoundID, ','))
            StopSoundEffect(std::string(other));

    const std::string first = s_localization_audio_path + pick;
    const std::string second = s_default_audio_path + pick;
    std::shared_ptr<const vx::AudioClip> clip = vx::AudioClip::TryLoad(first);
    if (!clip) clip = vx::AudioClip::TryLoad(second);
    if (!clip) {
        vx::Log::Warn("未找到  Audio Clip :{} 和 {}", first, second);
        return -1;
    }
    if (bOneShot) {
        // A one-shot rides on the music source: it is heard only where that source is.
        if (SoundEntity::s_instance && !SoundEntity::MuteSoundEffect()) {
            SoundEntity::PlayEffectOneShot(clip, volume);
            TraceCue("sound", soundKey);
        }
        return -1;
    }
    // The same cue asked for again a moment after it started (a jump and a double jump in consecutive
    // frames) sounds once: two copies of a clip a frame apart add up past full scale and clip.
    if (!isLoop && delay <= 0.f)
        if (auto it = s_soundIds.find(soundKey); it != s_soundIds.end())
            if (const PlayingEffectInfo* e = SoundEntity::FindEffect(it->second))
                if (e->Source && e->Source->IsPlaying() && e->Source->Clip() == clip &&
                    vx::Time::RealTime() - e->StartTime < CueRetriggerTime) {
                    TraceCue("sound", soundKey);
                    return it->second;
                }
    const int id = SoundEntity::PlayEffect(clip, isLoop, volume, delay);
    if (id < 0) return -1;
    s_soundIds[soundKey] = id;
    TraceCue("sound", soundKey);
    return id;
}

void Voice::StopSoundEffect(const std::string& soundKey) {
    if (auto it = s_soundIds.find(soundKey); it != s_soundIds.end()) StopSoundEffect(it->second);
}

bool Voice::IsPlaySoundEffect(const std::string& soundKey) {
    auto it = s_soundIds.find(soundKey);
    return it != s_soundIds.end() && IsPlaySoundEffect(it->second);
}

void Voice::PauseEffect(const std::string& soundKey) {
    if (auto it = s_soundIds.find(soundKey); it != s_soundIds.end()) PauseEffect(it->second);
}

void Voice::ResumeEffect(const std::string& soundKey) {
    if (auto it = s_soundIds.find(soundKey); it != s_soundIds.end()) ResumeEffect(it->second);
}

void Voice::StopSoundEffect(int soundId) {
    SoundEntity::StopEffect(soundId);
}

bool Voice::IsPlaySoundEffect(int soundId) {
    return SoundEntity::IsPlaying(soundId);
}

void Voice::PauseEffect(int soundId) {
    SoundEntity::PauseEffect(soundId);
}

void Voice::ResumeEffect(int soundId) {
    SoundEntity::ResumeEffect(soundId);
}

void Voice::PlayVibration(int /*strength*/) {
    if (!GetVibration()) return;
    if (!ajc) ajc = std::make_unique<vx::VibrationBridge>();
    ajc->StartShock(s_shockMillis, s_shockCount);
}

void Voice::ResetRunState() {
    IsPlayedBackMusic = false;
    s_soundIds.clear();
    ajc.reset();
    s_lastMusicKey.clear();
}
