#include "audio/Voice.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "audio/SoundEntity.h"
#include "data/SoundConfig.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/sdk/VibrationBridge.h"
#include "platform/store/KeyValueStore.h"

namespace {
constexpr const char* s_voiceKey = "GameSetting_voice";
constexpr const char* s_musicKey = "GameSetting_music";
constexpr const char* s_vibrateKey = "GameSetting_vibrate";
// What the app's vibration bridge is sent for every request.
constexpr int s_shockMillis = 40;
constexpr int s_shockCount = 1;
// Category of the music cues, which are not effects.
constexpr std::string_view s_musicCategory = "BGM:";

// The clip folder tried first (empty: the bare clip name), then the default one.
const std::string s_localization_audio_path;
const std::string s_default_audio_path = "Audio/";
// The app's vibration bridge object, made at the first request and kept (in place: no allocation).
std::optional<vx::VibrationBridge> ajc;
// The music cue that last started, for the trace of a resume.
std::string s_lastMusicKey;
// A music cue asked for while its clip was still on its way: its key and picked clip name, whether the
// music was paused since, and the count of late arrivals when it was asked for.
struct WaitingMusic {
    std::string key, name;
    bool paused = false;
    uint32_t arrivals = 0;
};
std::optional<WaitingMusic> s_waitingMusic;

bool Setting(const char* key) {
    // An absent key reads as 1, so it counts as on; any stored number other than 1 counts as off.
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
size_t PickIndex(size_t count) {
    return count == 1 ? 0 : static_cast<size_t>(vx::Random::Range(0, static_cast<int>(count)));
}

std::string PickName(std::string_view names) {
    const std::vector<std::string_view> parts = Split(names, ':');
    return std::string(parts[PickIndex(parts.size())]);
}

void TraceCue(const char* ev, std::string_view key) {
    if (vx::Trace::Enabled()) vx::Trace::Emit(ev, {{"key", key}});
}

// A cue the retrigger guard let the copy still playing stand for: traced as asked for, marked swallowed,
// so a reader of the trace sees that no new sound started.
void TraceSwallowedCue(std::string_view key) {
    if (vx::Trace::Enabled()) vx::Trace::Emit("sound", {{"key", key}, {"swallowed", true}});
}

// Plays the clip `name` of the music cue `key`; false when it did not start.
bool StartMusic(const std::string& key, const std::string& name, float volume) {
    // The sound player ignores the music that started last, and a missing clip starts nothing.
    const bool again = SoundEntity::s_lastPlayingBgMusicName == name;
    SoundEntity::PlayBackgroundMusic(name, volume);
    if (!SoundEntity::s_instance || SoundEntity::s_lastPlayingBgMusicName != name) return false;
    if (again) return true;
    s_lastMusicKey = key;
    TraceCue("music", key);
    return true;
}

// What an effect cue key plays, worked out when it is first asked for (or when a stage gets its effects
// ready) and kept, so that playing it again allocates nothing and reads no file: its row, the row's clip
// names and mutex lists split, each name's clip once found, and the effect id the cue last started.
struct Cue {
    const SoundConfig* row = nullptr;
    std::vector<std::string_view> names;  // views into the row, which never changes
    std::vector<std::string_view> mutex, mutexAndStop;
    std::vector<std::shared_ptr<const vx::AudioClip>> clips;  // one per name; null until found
    int lastId = -1;                                          // -1: the cue never started an effect
};

std::map<std::string, Cue, std::less<>> s_cues;
// The clip cache generation the cues' clips were found in; when the cache is cleared they are found again.
uint32_t s_clipGeneration = 0;

// The cue of a key known in the table (made on first use), or null; `row` (may be null) is the row to play.
Cue* CueOf(std::string_view key, const SoundConfig* row) {
    auto it = s_cues.find(key);
    if (it != s_cues.end() && (!row || it->second.row == row)) return &it->second;
    if (!row) row = SoundConfig::Tem(key);
    if (!row) return nullptr;
    if (it == s_cues.end()) it = s_cues.emplace(std::string(key), Cue{}).first;
    Cue& c = it->second;  // a new cue, or one played before with another row: its last id stays
    c.row = row;
    c.mutex.clear();
    c.mutexAndStop.clear();
    c.clips.clear();
    c.names = Split(row->Name, ':');
    if (!row->MutexSoundID.empty()) c.mutex = Split(row->MutexSoundID, ',');
    if (!row->MutexAndStopSoundID.empty()) c.mutexAndStop = Split(row->MutexAndStopSoundID, ',');
    c.clips.resize(c.names.size());
    return &c;
}

// The cue of a key that has been asked for before, or null.
Cue* KnownCue(std::string_view key) {
    auto it = s_cues.find(key);
    return it == s_cues.end() ? nullptr : &it->second;
}

void ForgetClipsIfCleared() {
    if (vx::AudioClip::CacheGeneration() == s_clipGeneration) return;
    s_clipGeneration = vx::AudioClip::CacheGeneration();
    for (auto& [key, c] : s_cues) std::fill(c.clips.begin(), c.clips.end(), nullptr);
}

// The clip paths tried for a clip name, in order.
std::string FirstPath(std::string_view pick) {
    return s_localization_audio_path + std::string(pick);
}
std::string SecondPath(std::string_view pick) {
    return s_default_audio_path + std::string(pick);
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
    // The play call itself ignores the setting, so the check is made here.
    if (able) PlayVibration(1);
}

void Voice::PlayBgMusic(const std::string& key) {
    if (!GetMusic()) return;
    if (IsPlayedBackMusic && key.empty() && s_waitingMusic) {
        s_waitingMusic->paused = false;  // it starts when it arrives
        return;
    }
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
    const SoundConfig* found = SoundConfig::Dic().Find(key);
    if (!found) {
        // Music is no reason to stop a race start: a missing row is said once and plays nothing.
        static std::set<std::string, std::less<>> s_missing;
        if (s_missing.insert(key).second) vx::Log::Error("no sound row {}: that music is not played", key);
        return;
    }
    const SoundConfig& row = *found;
    const std::string name = PickName(row.Name);
    s_waitingMusic.reset();
    if (StartMusic(key, name, row.Volume) || !SoundEntity::s_instance) return;
    // Not here yet: the music that played before stops, as it would for the new clip, and this one
    // starts when it arrives.
    if (vx::AssetStore::LateFilesExpected()) {
        SoundEntity::StopBackgroundMusic();
        s_waitingMusic = WaitingMusic{key, name, false, vx::AssetStore::LateArrivals()};
    }
}

void Voice::PlayArrivedMusic() {
    if (!s_waitingMusic || s_waitingMusic->paused) return;
    if (s_waitingMusic->arrivals == vx::AssetStore::LateArrivals()) return;
    const WaitingMusic waiting = std::move(*s_waitingMusic);
    s_waitingMusic.reset();
    if (!GetMusic()) return;
    const SoundConfig* row = SoundConfig::Tem(waiting.key);
    if (!row) return;
    if (!StartMusic(waiting.key, waiting.name, row->Volume) && vx::AssetStore::LateFilesExpected())
        s_waitingMusic = WaitingMusic{waiting.key, waiting.name, false, vx::AssetStore::LateArrivals()};
}

void Voice::PauseBackMusic() {
    if (s_waitingMusic) s_waitingMusic->paused = true;
    SoundEntity::PauseBackgroundMusic();
}

void Voice::StopBackgroundMusic() {
    s_waitingMusic.reset();
    SoundEntity::StopBackgroundMusic();
}

int Voice::PlaySoundEffect(std::string_view soundKey) {
    if (!GetVoice()) return -1;
    const Cue* cue = CueOf(soundKey, nullptr);
    if (!cue) {
        vx::Log::Warn("not found SoundEffect key:{}", soundKey);
        return -1;
    }
    const SoundConfig* row = cue->row;
    return PlaySoundEffect(soundKey, row->Delay, row->IsLoop, row->Volume, false, row);
}

void Voice::PlaySoundEffectOneShot(std::string_view soundKey) {
    if (!GetVoice()) return;
    const Cue* cue = CueOf(soundKey, nullptr);
    const SoundConfig* row = cue ? cue->row : nullptr;
    if (!row) {
        vx::Log::Warn("not found SoundEffect key:{}", soundKey);
        return;
    }
    PlaySoundEffect(soundKey, 0.f, false, row->Volume, true, row);
}

int Voice::PlaySoundEffect(std::string_view soundKey, float delay, bool isLoop, float volume, bool bOneShot,
                           const SoundConfig* st) {
    if (!GetVoice()) return -1;
    Cue* cue = CueOf(soundKey, st);
    if (!cue) {
        vx::Log::Warn("not found SoundEffect key:{}", soundKey);
        return -1;
    }
    const size_t at = PickIndex(cue->names.size());
    const std::string_view pick = cue->names[at];
    if (pick.empty()) {
        vx::Log::Warn("没有指定的音效资源-播放失败:{}", soundKey);
        return -1;
    }
    for (std::string_view other : cue->mutex)
        if (IsPlaySoundEffect(other)) {
            vx::Log::Info("播放声音失败[被互斥掉了!]: {}", soundKey);
            return -1;
        }
    for (std::string_view other : cue->mutexAndStop) StopSoundEffect(other);

    ForgetClipsIfCleared();
    std::shared_ptr<const vx::AudioClip>& clip = cue->clips[at];
    if (!clip) {
        const std::string first = FirstPath(pick);
        const std::string second = SecondPath(pick);
        std::shared_ptr<const vx::AudioClip> found = vx::AudioClip::TryLoad(first);
        if (!found) found = vx::AudioClip::TryLoad(second);
        if (!found) {
            vx::Log::Warn("未找到  Audio Clip :{} 和 {}", first, second);
            return -1;
        }
        clip = std::move(found);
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
    if (!isLoop && delay <= 0.f && cue->lastId >= 0)
        if (const PlayingEffectInfo* e = SoundEntity::FindEffect(cue->lastId))
            if (e->Source && e->Source->IsPlaying() && e->Source->Clip() == clip &&
                vx::Time::RealTime() - e->StartTime < CueRetriggerTime) {
                TraceSwallowedCue(soundKey);
                return cue->lastId;
            }
    const int id = SoundEntity::PlayEffect(clip, isLoop, volume, delay);
    if (id < 0) return -1;
    cue->lastId = id;
    TraceCue("sound", soundKey);
    return id;
}

namespace {
// Where each effect clip not loaded yet may be, in the order tried.
std::vector<std::vector<std::string>> EffectClipChoices() {
    std::vector<std::vector<std::string>> choices;
    for (const SoundConfig& row : SoundConfig::Dic()) {
        if (row.key.starts_with(s_musicCategory)) continue;
        const Cue* cue = CueOf(row.key, &row);
        for (size_t i = 0; i < cue->names.size(); ++i)
            if (!cue->clips[i] && !cue->names[i].empty())
                choices.push_back({FirstPath(cue->names[i]), SecondPath(cue->names[i])});
    }
    return choices;
}
}  // namespace

void Voice::PrepareEffectsSoon() {
    ForgetClipsIfCleared();
    try {
        vx::AudioClip::PreloadAll(EffectClipChoices(), false);
    } catch (const vx::ContentError&) {
        // a broken sound table is reported where the effects are loaded for a race
    }
}

void Voice::PrepareEffects() {
    ForgetClipsIfCleared();
    vx::AudioClip::PreloadAll(EffectClipChoices());
    for (const SoundConfig& row : SoundConfig::Dic()) {
        if (row.key.starts_with(s_musicCategory)) continue;
        Cue* cue = CueOf(row.key, &row);
        for (size_t i = 0; i < cue->names.size(); ++i) {
            if (cue->clips[i] || cue->names[i].empty()) continue;
            // Quietly: a clip that is missing or broken is reported when its cue plays, as without this.
            cue->clips[i] = vx::AudioClip::Preload(FirstPath(cue->names[i]));
            if (!cue->clips[i]) cue->clips[i] = vx::AudioClip::Preload(SecondPath(cue->names[i]));
        }
    }
}

void Voice::StopSoundEffect(std::string_view soundKey) {
    if (const Cue* c = KnownCue(soundKey)) StopSoundEffect(c->lastId);
}

bool Voice::IsPlaySoundEffect(std::string_view soundKey) {
    const Cue* c = KnownCue(soundKey);
    return c && IsPlaySoundEffect(c->lastId);
}

void Voice::PauseEffect(std::string_view soundKey) {
    if (const Cue* c = KnownCue(soundKey)) PauseEffect(c->lastId);
}

void Voice::ResumeEffect(std::string_view soundKey) {
    if (const Cue* c = KnownCue(soundKey)) ResumeEffect(c->lastId);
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
    if (!ajc) ajc.emplace();
    ajc->StartShock(s_shockMillis, s_shockCount);
}

void Voice::ResetRunState() {
    IsPlayedBackMusic = false;
    s_cues.clear();
    ajc.reset();
    s_lastMusicKey.clear();
    s_waitingMusic.reset();
}
