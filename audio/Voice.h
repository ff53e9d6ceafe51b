#pragma once
#include <string>
#include <string_view>

#include "platform/core/Event.h"

class SoundConfig;

/// Sound and vibration facade of the game: every cue, the music and every vibration go through here. It
/// holds the player's three settings (ints in the saved store, 1 meaning on, a missing value reading as
/// on), turns cue keys ("SFX:jump") into clips through the SoundConfig table and plays them on the sound
/// player (SoundEntity). Each cue that starts is traced as `sound` (effects) or `music` with its `key`.
/// Class-wide, main thread only.
class Voice {
public:
    /// Cue key of the default music and prefix of the race music keys.
    static inline const std::string BgMusicName = "BGM:bg";
    /// Some music has been started through PlayBgMusic; stays true for the run.
    static inline bool IsPlayedBackMusic = false;
    /// Raised with the new value each time the sound-effects setting is written (inside SetVoice).
    static inline vx::Event<bool> VoiceSettingChange;
    /// Real seconds after a cue's start within which the same cue asked for again keeps the one playing.
    static constexpr double CueRetriggerTime = 0.05;

    /// Sound effects on (store "GameSetting_voice"); read from the store on every call.
    static bool GetVoice();
    /// Stores the sound-effects setting, then raises VoiceSettingChange with `able`.
    static void SetVoice(bool able);
    /// Music on (store "GameSetting_music"); read from the store on every call.
    static bool GetMusic();
    /// Stores the music setting; with `DoMusic` switching on plays (or resumes) the music and switching off
    /// pauses it at once.
    static void SetMusic(bool able, bool DoMusic);
    /// Vibration on (store "GameSetting_vibrate"); read from the store on every call.
    static bool GetVibration();
    /// Stores the vibration setting; switching it on sends one vibration request as feedback.
    static void SetVibration(bool able);

    /// Music on only: with `key` empty resumes the music started before, or starts BgMusicName when none
    /// was; otherwise starts the music cue `key` ("BGM:bg2").
    static void PlayBgMusic(const std::string& key = "");
    /// Music on only: starts the music cue `key`, one of its row's clips picked at random; the key must
    /// have a row (a missing one is a content error).
    static void PlayBackground(const std::string& key);
    /// Starts the music cue that was asked for while its clip had not arrived yet (the browser fetches the
    /// race music after the first frame), once more files arrived; nothing while the music is paused or
    /// stopped since, or when nothing waits. The sound player calls it a few times a second.
    static void PlayArrivedMusic();
    /// Pauses the music; ResumeBackgroundMusic (PlayBgMusic with no key) continues it.
    static void PauseBackMusic();
    /// Stops the music; a later resume starts its clip from the beginning.
    static void StopBackgroundMusic();

    /// Plays the cue `soundKey` with its row's delay, loop flag and volume; returns its effect id, or -1
    /// when sound effects are off, the key has no row (one warning) or nothing started.
    static int PlaySoundEffect(std::string_view soundKey);
    /// Plays the cue `soundKey` once at its row's volume, without delay, loop or id (same checks).
    static void PlaySoundEffectOneShot(std::string_view soundKey);
    /// The full form: explicit delay (s), loop flag and volume (0 to 1); `bOneShot` plays without an id;
    /// `st` is the cue's row (nullptr: looked up by key). Returns the effect id or -1.
    static int PlaySoundEffect(std::string_view soundKey, float delay, bool isLoop, float volume,
                               bool bOneShot, const SoundConfig* st = nullptr);

    /// Gets every effect cue of the table ready (all but the music): its row found and its clips loaded, so
    /// that playing it, the first time as later, allocates nothing and reads no file. Writes no log line; a
    /// missing or broken clip is still reported when its cue plays. Stage set-up calls it.
    static void PrepareEffects();
    /// Starts decoding the effect clips on worker threads while the game goes on, so that PrepareEffects
    /// later finds them ready. The sound player calls it when it is made.
    static void PrepareEffectsSoon();

    /// Stops the effect the cue `soundKey` last started; nothing when it never started one.
    static void StopSoundEffect(std::string_view soundKey);
    /// True while the effect the cue `soundKey` last started is playing.
    static bool IsPlaySoundEffect(std::string_view soundKey);
    /// Pauses the effect the cue `soundKey` last started.
    static void PauseEffect(std::string_view soundKey);
    /// Resumes the effect the cue `soundKey` last started.
    static void ResumeEffect(std::string_view soundKey);
    /// Stops the effect with this id (from PlaySoundEffect); -1 does nothing.
    static void StopSoundEffect(int soundId);
    /// True while the effect with this id plays.
    static bool IsPlaySoundEffect(int soundId);
    /// Pauses the effect with this id.
    static void PauseEffect(int soundId);
    /// Resumes the effect with this id.
    static void ResumeEffect(int soundId);

    /// Vibration on only: one short vibration through the app's vibration bridge, created on the first
    /// request ("StartShock" with 40 and 1). The request is the same whatever the `strength` (callers pass
    /// 1).
    static void PlayVibration(int strength);

    /// Forgets the run's music flag, the cue ids and the vibration bridge, as at start-up (tests).
    static void ResetRunState();
};
