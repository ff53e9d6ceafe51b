#pragma once
#include <string>

#include "data/ConfigTable.h"

/// A sound cue: "Category:name" key, the clip names to pick from and how it plays.
class SoundConfig : public ConfigTable<SoundConfig> {
public:
    std::string key;                  ///< category and name joined by ":", e.g. "SFX:jump"
    std::string MutexSoundID;         ///< cue keys joined by ","; while one plays this cue does not start
    std::string MutexAndStopSoundID;  ///< cue keys joined by ","; stopped before this cue starts
    std::string Name;                 ///< clip names under "Audio/" joined by ":"; one is picked per play
    float Delay = 0.f;                ///< seconds from the request to the start
    bool IsLoop = false;              ///< repeats until stopped
    float Volume = 1.f;               ///< 0 to 1

    static constexpr const char* TableName = "SoundConfig";

private:
    friend class ConfigTable<SoundConfig>;
    static void AddRows(Rows& rows);
};
