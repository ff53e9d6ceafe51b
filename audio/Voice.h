#pragma once
#include <string>

/// Sound and vibration facade of the game: every cue and vibration goes through here, and it holds the
/// player's three sound settings (ints in the saved store, 1 meaning on, default on). Until the sound
/// player lands the cues only report each request (log-free trace events `sound`, `music`, `vibrate`).
class Voice {
public:
    /// Cue key of the default music and prefix of the race music keys.
    static inline const std::string BgMusicName = "BGM:bg";
    /// Plays the sound cue `key` ("SFX:jump").
    static void PlaySoundEffect(const std::string& key);
    /// Asks the device for one vibration of `strength`.
    static void PlayVibration(int strength);
    /// Starts background music `key` (empty: the default music).
    static void PlayBgMusic(const std::string& key = "");

    /// Sound effects on (store "GameSetting_voice"); read from the store on every call.
    static bool GetVoice();
    /// Stores the sound-effects setting.
    static void SetVoice(bool able);
    /// Music on (store "GameSetting_music"); read from the store on every call.
    static bool GetMusic();
    /// Stores the music setting; `doMusic` asks for the music to follow the change at once.
    static void SetMusic(bool able, bool doMusic);
    /// Vibration on (store "GameSetting_vibrate"); read from the store on every call.
    static bool GetVibration();
    /// Stores the vibration setting; switching it on sends one vibration request as feedback.
    static void SetVibration(bool able);
};
