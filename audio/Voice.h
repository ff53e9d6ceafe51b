#pragma once
#include <string>

/// Sound and vibration facade of the game: every cue and vibration goes through here. Until the sound
/// player lands this only reports each request (log-free trace events `sound`, `music`, `vibrate`).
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
    /// Stops the background music (the result screen plays its jingle alone).
    static void StopBgMusic();
};
