#pragma once
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioListener.h"
#include "platform/store/KeyValueStore.h"
#include "tests/AssetDirFixture.h"

namespace vxtest {

/// A fresh scene on the loopback device with its own asset folder (clips under Audio/) and save folder.
class AudioTest : public AssetDirTest {
protected:
    AudioTest() : AssetDirTest("vx_audio") {}
    void SetUp() override {
        AssetDirTest::SetUp();
        vx::AudioClip::ClearCache();
        vx::AudioListener::SetVolume(1.f);
        vx::KeyValueStore::OpenMain(dir / "data");
        ASSERT_TRUE(vx::AudioDevice::Get().Open(vx::AudioDeviceMode::Loopback));
    }
    void TearDown() override {
        AssetDirTest::TearDown();
        vx::AudioClip::ClearCache();
        vx::AudioListener::SetVolume(1.f);
        vx::KeyValueStore::CloseMain();
    }
    /// Writes a sine tone of `seconds` as the clip "Audio/<name>" (Ogg Vorbis, or WAV when `ext` says so).
    void WriteTone(const std::string& name, double seconds, int channels = 1, int rate = 44100,
                   const std::string& ext = ".ogg") {
        const auto frames = static_cast<size_t>(std::llround(seconds * rate));
        std::vector<float> samples(frames * static_cast<size_t>(channels));
        for (size_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                samples[i * channels + c] =
                    0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * i / rate));
        std::filesystem::create_directories(dir / "Audio");
        std::string error;
        ASSERT_TRUE(vx::AudioFile::Write(dir / "Audio" / (name + ext), samples, channels, rate, error))
            << error;
    }
    /// Runs frames of 1/60 s until `seconds` of real time have passed.
    static void StepSeconds(double seconds) { Step(static_cast<int>(std::lround(seconds * 60))); }
};

}  // namespace vxtest
