// The sound player's frame: streamed music plus effects starting and ending on the loopback mix.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

#include "audio/SoundEntity.h"
#include "bench/AllocCounter.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MixLimiter.h"
#include "platform/core/Engine.h"
#include "platform/core/Frame.h"
#include "platform/core/Time.h"
#include "platform/core/Timers.h"
#include "platform/store/KeyValueStore.h"

namespace {
namespace fs = std::filesystem;

std::vector<float> Tone(double seconds, int channels, int rate, double hz) {
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<float> s(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] = 0.4f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate));
    return s;
}

// One 1/60 s frame of a scene holding only the sound player: 20 s of stereo Ogg music streaming in a loop,
// and a 0.15 s effect started every 5th frame (8 in a 40-frame cycle; each start finds a free pool source).
void BM_AudioFrame(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("vx-bench-audio-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(dir / "Audio", ec);
    std::string error;
    const std::vector<float> music = Tone(20.0, 2, 44100, 220.0);
    if (!vx::AudioFile::Write(dir / "Audio/BenchMusic.ogg", music, 2, 44100, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const fs::path oldRoot = vx::AssetStore::Get().Root();
    vx::AssetStore::Get().SetRoot(dir);
    vx::KeyValueStore::OpenMain(dir / "data");
    vx::Engine::Get().Reset();
    vx::Time::Reset();
    vx::AudioDevice::Get().Open(vx::AudioDeviceMode::Loopback);

    std::vector<int16_t> pcm(static_cast<size_t>(0.15 * 44100));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(8000 * std::sin(0.06 * i));
    const auto effect = vx::AudioClip::FromSamples("BenchEffect", pcm, 1, 44100);
    vx::Engine::Get().CreateObject("Boot")->AddComponent<SoundEntity>();
    SoundEntity::PlayBackgroundMusic("BenchMusic", 1.f);
    long frame = 0;
    auto one = [&] {
        if (frame++ % 5 == 0) SoundEntity::PlayEffect(effect, false, 1.f, 0.f);
        vx::Frame::Get().Run(1.0 / 60);
    };
    for (int i = 0; i < 240; ++i) one();  // warm up: sources made, the stream's buffers in use
    vxbench::MeasureSteadyFrames(state, one);
    state.counters["effect_sources"] =
        static_cast<double>(SoundEntity::s_instance ? SoundEntity::s_instance->m_allEffectDict.size() : 0);
    state.counters["music_playing"] =
        SoundEntity::BgAudioSource() && SoundEntity::BgAudioSource()->IsPlaying();

    vx::Engine::Get().Reset();
    vx::Timers::Get().Reset();
    vx::AudioDevice::Get().Close();
    vx::KeyValueStore::CloseMain();
    vx::AudioClip::ClearCache();
    vx::AssetStore::Get().SetRoot(oldRoot);
    vx::Time::Reset();
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_AudioFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The mix bus's limiter on a frame (1/60 s of stereo) that is over the ceiling all through: its dearest
// case, as when a pile of cues overlaps loud music.
void BM_MixLimiterOverTheCeiling(benchmark::State& state) {
    std::vector<float> tone = Tone(1.0, 2, 44100, 330.0);
    for (float& v : tone) v *= 3.2f;  // peaks of 1.28
    std::vector<float> block(735 * 2);
    vx::MixLimiter limiter(44100);
    size_t at = 0;
    for (auto _ : state) {
        std::copy_n(tone.begin() + static_cast<std::ptrdiff_t>(at), block.size(), block.begin());
        limiter.Process(block.data(), 735);
        benchmark::DoNotOptimize(block.data());
        at = (at + block.size()) % (tone.size() - block.size());
    }
}
BENCHMARK(BM_MixLimiterOverTheCeiling)->Unit(benchmark::kMicrosecond);

}  // namespace
