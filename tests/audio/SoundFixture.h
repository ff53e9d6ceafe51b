#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/SoundEntity.h"
#include "audio/Voice.h"
#include "data/SoundConfig.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFile.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace vxtest {

/// Sound for game tests: a short tone under "<asset root>/Audio/" for every clip the sound table names,
/// the class-wide sound state of a fresh run, and a sound player on its own object.
struct SoundFixture {
    /// Seconds each written clip lasts.
    static constexpr double ClipSeconds = 0.5;

    /// Writes the clips, forgets the run's sound state and starts a sound player; returns the player.
    static SoundEntity* Start(const std::filesystem::path& assetRoot) {
        WriteClips(assetRoot);
        Reset();
        vx::SceneObject* o = vx::Engine::Get().CreateObject("SoundPlayer");
        return o->AddComponent<SoundEntity>();
    }
    /// Forgets the cached clips and every class-wide sound state (the music last started, the switch
    /// caches, the cue ids and the vibration bridge).
    static void Reset() {
        vx::AudioClip::ClearCache();
        SoundEntity::s_lastPlayingBgMusicName.clear();
        SoundEntity::muteSoundEffectGetted = SoundEntity::muteBackgroundGetted = false;
        SoundEntity::muteSoundEffect = SoundEntity::muteBackground = false;
        Voice::ResetRunState();
    }
    /// One WAV tone per clip name of the sound table (each of a row's ":"-joined names).
    static void WriteClips(const std::filesystem::path& assetRoot) {
        std::filesystem::create_directories(assetRoot / "Audio");
        constexpr int rate = 8000;
        std::vector<float> tone(static_cast<size_t>(ClipSeconds * rate));
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(0.35f * static_cast<float>(i));
        for (const SoundConfig& row : SoundConfig::Dic()) {
            size_t from = 0;
            while (from <= row.Name.size()) {
                const size_t to = std::min(row.Name.find(':', from), row.Name.size());
                const std::string name = row.Name.substr(from, to - from);
                std::string error;
                ASSERT_TRUE(vx::AudioFile::Write(assetRoot / "Audio" / (name + ".wav"), tone, 1, rate, error))
                    << error;
                from = to + 1;
            }
        }
    }
};

}  // namespace vxtest
