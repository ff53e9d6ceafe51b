#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace vx {
class AudioClip;
class AudioListener;
class AudioSource;
}  // namespace vx

/// One effect source of the sound player and the effect it last started.
struct PlayingEffectInfo {
    /// The source, a component on the player's scene object.
    vx::Ref<vx::AudioSource> Source;
    /// Real time since start-up, s, when the source was last started.
    float StartTime = 0.f;
    /// One of the first EFFECT_SOURCE_POOL_SIZE sources: never destroyed.
    bool IsInPool = false;
    /// Id under which the entry is registered.
    int KeyEffectId = 0;
    /// Paused through PauseEffect.
    bool IsPause = false;
};

/// The sound player on the boot object: owns the listener, one background source for music and a small,
/// self-cleaning set of effect sources, each started effect known by an integer id (from 1025). Game code
/// reaches it through Voice; every class-wide call tolerates a missing player. Main thread only.
class SoundEntity : public vx::Component {
public:
    /// Asset folder of the clips loaded by name.
    static inline std::string audioClipPathPrefix = "Audio/";
    /// Effect sources that stay for reuse and are never destroyed.
    static constexpr int EFFECT_SOURCE_POOL_SIZE = 2;
    /// Real seconds since an effect source was last started before it counts as free.
    static constexpr float EFFECT_MIN_PLAY_TIME = 0.1f;
    /// The sound player: the first instance created; none once it is destroyed.
    static inline vx::Ref<SoundEntity> s_instance;
    /// Name of the last background clip started by name.
    static inline std::string s_lastPlayingBgMusicName;
    /// Handler called with the new master mute value.
    using OnMuteDelegate = void(bool isMute);
    /// Called with the new value whenever the master mute is written.
    static inline vx::Event<bool> OnMuteCallback;
    /// Cache of the effects mute switch, and whether it has been read from the store.
    static inline bool muteSoundEffectGetted = false, muteSoundEffect = false;
    /// Cache of the music mute switch, and whether it has been read from the store.
    static inline bool muteBackgroundGetted = false, muteBackground = false;

    /// The listener on the player's object (none until InitAudioListener).
    vx::Ref<vx::AudioListener> m_audioListener;
    /// The background music source.
    vx::Ref<vx::AudioSource> m_bgAudioSource;
    /// Last effect id handed out; the first id is 1025.
    int m_lastEffectId = 1024;
    /// Every registered effect source in the order of its id (ids only grow, so this is sorted by id).
    std::vector<PlayingEffectInfo> m_allEffectDict;

    // Background music.
    /// Plays clip "Audio/<name>" looped on the background source; nothing when `name` played last.
    static void PlayBackgroundMusic(const std::string& name, float volume);
    /// Plays `clip` from its beginning on the background source at `volume`.
    static void PlayBackgroundMusic(std::shared_ptr<const vx::AudioClip> clip, float volume);
    /// Pauses the background source.
    static void PauseBackgroundMusic();
    /// Stops the background source.
    static void StopBackgroundMusic();
    /// Plays the background source again: continues after a pause, starts over after a stop.
    static void ResumeBackgroundMusic();
    /// The player's background source (none without a player).
    static vx::Ref<vx::AudioSource> BgAudioSource();

    // Effects.
    /// Starts `clip` after `delay` real seconds; its effect id, or -1 when nothing was started.
    static int PlayEffect(std::shared_ptr<const vx::AudioClip> clip, bool loop, float volume, float delay);
    /// Starts clip "Audio/<name>" as above; -1 with a warning when there is no such clip.
    static int PlayEffect(const std::string& name, bool loop, float volume, float delay);
    /// Plays `clip` once on the background source, on top of the music; no id.
    static void PlayEffectOneShot(std::shared_ptr<const vx::AudioClip> clip, float volume);
    /// Plays clip "Audio/<name>" as a one-shot; a warning when there is no such clip.
    static void PlayEffectOneShot(const std::string& name, float volume);
    /// Stops effect `id` (negative: nothing).
    static void StopEffect(int id);
    /// Stops every effect.
    static void StopAllEffect();
    /// Stops every effect but `id`.
    static void StopAllEffectExcept(int id);
    /// True when effect `id` is registered and its source plays.
    static bool IsPlaying(int id);
    /// Pauses effect `id`; a paused source is never reused or cleaned up.
    static void PauseEffect(int id);
    /// Continues effect `id` after a pause.
    static void ResumeEffect(int id);
    /// The player's entry for `id`, or null; valid until the next effect call.
    static PlayingEffectInfo* FindEffect(int id);
    /// This player's entry for `id`, or null; valid until the next effect call.
    PlayingEffectInfo* QueryEffect(int id);

    // Mute switches (ints in the saved store, 1 meaning muted).
    /// Master mute, read from the store on every call.
    static bool Mute();
    /// Stores and flushes the master mute, sets the listener's master volume, then calls OnMuteCallback.
    static void SetMute(bool isMute);
    /// Effects mute (read from the store once, then cached).
    static bool MuteSoundEffect();
    /// Stores and flushes the effects mute.
    static void SetMuteSoundEffect(bool isMute);
    /// Music mute (read from the store once, then cached).
    static bool MuteBackground();
    /// Stores and flushes the music mute and applies it to the background source.
    static void SetMuteBackground(bool isMute);

    // Listener.
    /// Adds a listener to the player's object if it holds none.
    void InitAudioListener();
    /// Destroys this player's listener and forgets it.
    void DeleteAudioListener();
    /// InitAudioListener on the player.
    static void CreateAudioListener();
    /// DeleteAudioListener on the player.
    static void RemoveAudioListener();

    // The work behind the class-wide calls.
    /// Starts `clip` on the first free effect source or a new one; the new effect id.
    int PlayNewEffect(std::shared_ptr<const vx::AudioClip> clip, bool loop, float volume, float delay);
    /// Stops effect `id`; a source outside the pool is destroyed and its entry removed.
    void StopEffectImmediate(int id);
    /// Stops every effect; sources outside the pool are destroyed.
    void StopAllEffectImmediate();
    /// Stops every effect but `id`; sources outside the pool are destroyed.
    void StopAllEffectImmediateExcept(int id);
    /// Periodic clean-up (every game second): destroys free sources outside the pool once >= 3 are
    /// registered.
    void CheckEffectAudioSource();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    bool IsFree(const PlayingEffectInfo& e, float now) const;
    void StopExcept(int keepId, bool skip);
};
