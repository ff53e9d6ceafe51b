/*
 * Plays music on one looped source and effects on a list of sources that are reused or added on
 * demand. The class-wide calls find the player through s_instance and do nothing to its sources
 * without one; OnCreate must therefore have run before a sound can start. An effect goes from
 * PlayEffect to PlayNewEffect, which picks a source, gives it a fresh id and appends its entry;
 * later calls look that id up. A timer removes the surplus sources that have fallen silent. The
 * mute switches live in the key-value store, two of them cached in static fields.
 */
#include "audio/SoundEntity.h"

#include <algorithm>

#include "audio/Voice.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Timers.h"
#include "platform/store/KeyValueStore.h"

namespace {
constexpr const char* s_muteKey = "isSound2DMute";
constexpr const char* s_muteEffectKey = "isSound2DMuteSoundEffect";
constexpr const char* s_muteBackgroundKey = "isSound2DMuteBackground";
// Entries the map is made ready for, so starting effects never grows it in a race.
constexpr size_t s_reservedEffects = 16;
// Real seconds between two looks for music that was waited for.
constexpr float s_arrivalCheckSeconds = 0.25f;

// A key that was never stored reads as 0, so everything is audible by default; a value other than
// 1 also counts as off.
bool StoredSwitch(const char* key) {
    return vx::KeyValueStore::Main().GetInt(key, 0) == 1;
}

void StoreSwitch(const char* key, bool on) {
    vx::KeyValueStore& store = vx::KeyValueStore::Main();
    store.SetInt(key, on ? 1 : 0);
    store.Save();
}

// A switch read from the store once and then kept in `value` (`read` tells whether it has been).
bool CachedSwitch(const char* key, bool& read, bool& value) {
    // Once read, a value written to the store by other means goes unnoticed until OnDestroyed
    // resets the `read` flags.
    if (!read) {
        value = StoredSwitch(key);
        read = true;
    }
    return value;
}

void StoreCachedSwitch(const char* key, bool& read, bool& value, bool on) {
    value = on;
    // Marks the cache as filled even if it was never read, so the next read does not go back to
    // the store.
    read = true;
    StoreSwitch(key, on);
}

void StopAndClear(PlayingEffectInfo& e) {
    // A paused effect that is stopped must lose the flag, or IsFree would keep its pool source out
    // of reuse for good.
    e.IsPause = false;
    if (vx::AudioSource* s = e.Source.Get()) {
        s->Stop();
        s->SetClip(nullptr);
    }
}

void DestroySource(PlayingEffectInfo& e) {
    if (vx::AudioSource* s = e.Source.Get()) vx::Engine::Get().Destroy(s);
}
}  // namespace

void SoundEntity::OnCreate() {
    // The first player wins: a further instance gets no music source and leaves the shared state
    // alone.
    if (s_instance) return;
    s_instance = this;
    m_allEffectDict.reserve(s_reservedEffects);
    InitAudioListener();
    // Master mute works on the listener's volume, apart from the music and effects switches, so
    // each can be set without disturbing the others.
    vx::AudioListener::SetVolume(Mute() ? 0.f : 1.f);
    vx::AudioSource* bg = Object()->AddComponent<vx::AudioSource>();
    bg->loop = true;
    bg->playOnAwake = false;
    bg->mute = MuteBackground();
    m_bgAudioSource = bg;
    Voice::PrepareEffectsSoon();  // decoded while the first screens load
}

void SoundEntity::OnFirstFrame() {
    vx::Timers::Get().Routine(this, 1.f, [this] {
        CheckEffectAudioSource();
        return 1.f;
    });
    // Music asked for before its file arrived starts soon after it does (paused or not, in real time).
    vx::Timers::Get().Routine(
        this, s_arrivalCheckSeconds,
        [] {
            Voice::PlayArrivedMusic();
            return s_arrivalCheckSeconds;
        },
        true);
}

void SoundEntity::OnDestroyed() {
    // An extra instance that OnCreate turned away must not clear the state of the player in use.
    if (s_instance.Get() != this) return;
    s_instance = nullptr;
    // What the next player hears starts from the saved switches and plays its first music by name.
    s_lastPlayingBgMusicName.clear();
    muteSoundEffectGetted = muteBackgroundGetted = false;
}

// Background music.

void SoundEntity::PlayBackgroundMusic(const std::string& name, float volume) {
    // The name outlives a pause or a stop, so asking for the same music again changes nothing;
    // ResumeBackgroundMusic is the way to continue it.
    if (name == s_lastPlayingBgMusicName) return;
    const std::string path = audioClipPathPrefix + name;
    vx::Log::Info("PlayBackgroundMusic {}", path);
    std::shared_ptr<const vx::AudioClip> clip = vx::AudioClip::TryLoad(path);
    if (!clip) {
        // Music still on its way (the browser fetches it after the first frame) is not an error.
        if (vx::AssetStore::LateFilesExpected())
            vx::Log::Info("SoundEntity: audio clip {} not here yet", name);
        else
            vx::Log::Warn("SoundEntity: not found audio clip {}", name);
        return;
    }
    // Recorded only once the clip is found. Voice compares this name after the call to tell
    // whether the music started, and a name kept after a failed load would make the later retry
    // return early.
    s_lastPlayingBgMusicName = name;
    PlayBackgroundMusic(std::move(clip), volume);
}

void SoundEntity::PlayBackgroundMusic(std::shared_ptr<const vx::AudioClip> clip, float volume) {
    vx::AudioSource* bg = BgAudioSource().Get();
    if (!bg) return;
    bg->SetClip(std::move(clip));
    bg->volume = volume;
    if (MuteBackground()) bg->mute = true;  // set before it starts, so not one sample slips out
    bg->Play();
}

void SoundEntity::PauseBackgroundMusic() {
    if (vx::AudioSource* bg = BgAudioSource().Get()) bg->Pause();
}

void SoundEntity::StopBackgroundMusic() {
    if (vx::AudioSource* bg = BgAudioSource().Get()) bg->Stop();
}

void SoundEntity::ResumeBackgroundMusic() {
    if (vx::AudioSource* bg = BgAudioSource().Get()) bg->UnPause();
}

vx::Ref<vx::AudioSource> SoundEntity::BgAudioSource() {
    SoundEntity* p = s_instance.Get();
    return p ? p->m_bgAudioSource : vx::Ref<vx::AudioSource>();
}

// Effects.

int SoundEntity::PlayEffect(std::shared_ptr<const vx::AudioClip> clip, bool loop, float volume, float delay) {
    SoundEntity* p = s_instance.Get();
    if (!p || MuteSoundEffect()) return -1;
    return p->PlayNewEffect(std::move(clip), loop, volume, delay);
}

int SoundEntity::PlayEffect(const std::string& name, bool loop, float volume, float delay) {
    // The clip is looked up before the mute switch is asked, so a missing one is reported even
    // while effects are muted.
    std::shared_ptr<const vx::AudioClip> clip = vx::AudioClip::TryLoad(audioClipPathPrefix + name);
    if (!clip) {
        vx::Log::Warn("SoundEntity: not found audio clip {}", name);
        return -1;
    }
    return PlayEffect(std::move(clip), loop, volume, delay);
}

void SoundEntity::PlayEffectOneShot(std::shared_ptr<const vx::AudioClip> clip, float volume) {
    if (!s_instance || MuteSoundEffect()) return;
    if (vx::AudioSource* bg = BgAudioSource().Get()) bg->PlayOneShot(std::move(clip), volume);
}

void SoundEntity::PlayEffectOneShot(const std::string& name, float volume) {
    std::shared_ptr<const vx::AudioClip> clip = vx::AudioClip::TryLoad(audioClipPathPrefix + name);
    if (!clip) {
        vx::Log::Warn("SoundEntity: not found audio clip {}", name);
        return;
    }
    PlayEffectOneShot(std::move(clip), volume);
}

void SoundEntity::StopEffect(int id) {
    // Callers may pass on the -1 of an effect that never started.
    if (id >= 0 && s_instance) s_instance->StopEffectImmediate(id);
}

void SoundEntity::StopAllEffect() {
    if (s_instance) s_instance->StopAllEffectImmediate();
}

void SoundEntity::StopAllEffectExcept(int id) {
    if (s_instance) s_instance->StopAllEffectImmediateExcept(id);
}

bool SoundEntity::IsPlaying(int id) {
    const PlayingEffectInfo* e = FindEffect(id);
    return e && e->Source && e->Source->IsPlaying();
}

void SoundEntity::PauseEffect(int id) {
    PlayingEffectInfo* e = FindEffect(id);
    if (!e) return;
    if (vx::AudioSource* s = e->Source.Get()) s->Pause();
    // Keeps IsFree from taking a paused, silent source for a finished one and giving it to another
    // effect.
    e->IsPause = true;
}

void SoundEntity::ResumeEffect(int id) {
    PlayingEffectInfo* e = FindEffect(id);
    if (!e) return;
    if (vx::AudioSource* s = e->Source.Get()) s->UnPause();
    e->IsPause = false;
}

PlayingEffectInfo* SoundEntity::FindEffect(int id) {
    SoundEntity* p = s_instance.Get();
    return p ? p->QueryEffect(id) : nullptr;
}

PlayingEffectInfo* SoundEntity::QueryEffect(int id) {
    // Ids only grow and entries are appended, so the list is sorted by id.
    auto it = std::lower_bound(m_allEffectDict.begin(), m_allEffectDict.end(), id,
                               [](const PlayingEffectInfo& e, int key) { return e.KeyEffectId < key; });
    // The search stops at the first id not below the one asked for, so equality must be checked:
    // with 1025 and 1027 registered, asking for 1026 lands on 1027 and gives null.
    return it != m_allEffectDict.end() && it->KeyEffectId == id ? &*it : nullptr;
}

bool SoundEntity::IsFree(const PlayingEffectInfo& e, float now) const {
    const vx::AudioSource* s = e.Source.Get();
    // The minimum time also holds for an effect stopped early: started at 12.00 s and stopped at
    // 12.05 s, its source is still taken at 12.08 s and free at 12.15 s. An entry whose source is
    // gone counts as silent, so it can be refilled.
    return (!s || !s->IsPlaying()) && !e.IsPause && now - e.StartTime > EFFECT_MIN_PLAY_TIME;
}

int SoundEntity::PlayNewEffect(std::shared_ptr<const vx::AudioClip> clip, bool loop, float volume,
                               float delay) {
    const auto now = static_cast<float>(vx::Time::RealTime());
    PlayingEffectInfo entry;
    // The list runs from the oldest id to the newest, so the free source started longest ago is
    // taken first.
    auto freeOne = std::find_if(m_allEffectDict.begin(), m_allEffectDict.end(),
                                [&](const PlayingEffectInfo& e) { return IsFree(e, now); });
    if (freeOne != m_allEffectDict.end()) {
        entry = std::move(*freeOne);  // its old id is no longer valid
        // Taken out and appended again below rather than renumbered in place, because QueryEffect
        // needs the ids sorted: with 1025 free and 1026 playing, the list becomes 1026, 1027. The
        // entry keeps its IsInPool flag on the way.
        m_allEffectDict.erase(freeOne);
    } else {
        entry.IsPause = false;
        // True at sizes 0 and 1, false from 2 on. Pool entries are never dropped for good, so the
        // size does not fall below 2 again and no later source joins the pool.
        entry.IsInPool = m_allEffectDict.size() < static_cast<size_t>(EFFECT_SOURCE_POOL_SIZE);
    }
    // Empty for a new entry, and for a reused one whose source component has since been destroyed.
    if (!entry.Source) {
        vx::AudioSource* s = Object()->AddComponent<vx::AudioSource>();
        s->playOnAwake = false;
        entry.Source = s;
    }
    entry.StartTime = now;
    entry.KeyEffectId = ++m_lastEffectId;
    vx::AudioSource& s = *entry.Source;
    s.loop = loop;
    s.SetClip(std::move(clip));
    s.volume = volume;
    s.PlayDelayed(delay);
    // May move the entries in memory once they outgrow the reserved 16, so a pointer from
    // FindEffect must not be kept across this call.
    m_allEffectDict.push_back(std::move(entry));
    return m_lastEffectId;
}

void SoundEntity::StopEffectImmediate(int id) {
    PlayingEffectInfo* e = QueryEffect(id);
    if (!e) return;
    StopAndClear(*e);
    // A pool entry stays registered under its old id, silent, until PlayNewEffect reuses it.
    if (e->IsInPool) return;
    DestroySource(*e);
    // The distance from the start of the vector gives the index; destroying the source has not
    // touched the list, so `e` still points at its entry.
    m_allEffectDict.erase(m_allEffectDict.begin() + (e - m_allEffectDict.data()));
}

void SoundEntity::StopAllEffectImmediate() {
    // With `skip` false the id is ignored, so 0 spares nothing.
    StopExcept(0, false);
}

void SoundEntity::StopAllEffectImmediateExcept(int id) {
    StopExcept(id, true);
}

void SoundEntity::StopExcept(int keepId, bool skip) {
    for (PlayingEffectInfo& e : m_allEffectDict) {
        if (skip && e.KeyEffectId == keepId) continue;
        StopAndClear(e);
        if (!e.IsInPool) DestroySource(e);
    }
    // Removal waits for a second pass, since erasing inside the loop above would invalidate its
    // iteration. The condition must match the one that destroyed the sources.
    std::erase_if(m_allEffectDict, [&](const PlayingEffectInfo& e) {
        return !e.IsInPool && !(skip && e.KeyEffectId == keepId);
    });
}

void SoundEntity::CheckEffectAudioSource() {
    // The first two entries belong to the pool, so a shorter list holds nothing to destroy.
    if (m_allEffectDict.size() < 3) return;
    const auto now = static_cast<float>(vx::Time::RealTime());
    std::erase_if(m_allEffectDict, [&](PlayingEffectInfo& e) {
        if (e.IsInPool || !IsFree(e, now)) return false;
        DestroySource(e);
        return true;
    });
}

// Mute switches.

bool SoundEntity::Mute() {
    return StoredSwitch(s_muteKey);
}

void SoundEntity::SetMute(bool isMute) {
    // Stored before the callback is raised, so a handler that calls Mute() already reads the new
    // value.
    StoreSwitch(s_muteKey, isMute);
    vx::AudioListener::SetVolume(isMute ? 0.f : 1.f);
    OnMuteCallback.Raise(isMute);
}

bool SoundEntity::MuteSoundEffect() {
    return CachedSwitch(s_muteEffectKey, muteSoundEffectGetted, muteSoundEffect);
}

void SoundEntity::SetMuteSoundEffect(bool isMute) {
    // Touches no source: effects already started play on, and the switch is asked when the next
    // one is requested.
    StoreCachedSwitch(s_muteEffectKey, muteSoundEffectGetted, muteSoundEffect, isMute);
}

bool SoundEntity::MuteBackground() {
    return CachedSwitch(s_muteBackgroundKey, muteBackgroundGetted, muteBackground);
}

void SoundEntity::SetMuteBackground(bool isMute) {
    StoreCachedSwitch(s_muteBackgroundKey, muteBackgroundGetted, muteBackground, isMute);
    // Takes effect on running music at once. Without a player the switch is only stored, and
    // OnCreate applies it to the source it makes.
    if (vx::AudioSource* bg = BgAudioSource().Get()) bg->mute = isMute;
}

// Listener.

void SoundEntity::InitAudioListener() {
    // Looking first keeps repeated CreateAudioListener calls from stacking up listeners on the
    // object.
    if (auto* l = Object()->GetComponent<vx::AudioListener>()) {
        m_audioListener = l;
        return;
    }
    m_audioListener = Object()->AddComponent<vx::AudioListener>();
}

void SoundEntity::DeleteAudioListener() {
    // Also destroys a listener that was on the object before the player adopted it.
    if (vx::AudioListener* l = m_audioListener.Get()) vx::Engine::Get().Destroy(l);
    m_audioListener = nullptr;
}

void SoundEntity::CreateAudioListener() {
    if (s_instance) s_instance->InitAudioListener();
}

void SoundEntity::RemoveAudioListener() {
    if (s_instance) s_instance->DeleteAudioListener();
}
