#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "audio/SoundEntity.h"
#include "audio/Voice.h"
#include "data/SoundConfig.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/MixLimiter.h"
#include "platform/store/KeyValueStore.h"
#include "tests/EngineFixture.h"
#include "tests/TempDir.h"
#include "tests/audio/SoundFixture.h"

namespace {

using vx::MixLimiter;
constexpr int Rate = 44100;

// Interleaved stereo: a sine of `amp` on both channels.
std::vector<float> Sine(double seconds, double amp, double hz = 440) {
    std::vector<float> s(static_cast<size_t>(seconds * Rate) * 2);
    for (size_t i = 0; i < s.size() / 2; ++i)
        s[2 * i] = s[2 * i + 1] = static_cast<float>(amp * std::sin(2 * std::numbers::pi * hz * i / Rate));
    return s;
}

// Runs the limiter over `s` in blocks of one 60 Hz frame, as the device does.
void Limit(MixLimiter& l, std::vector<float>& s, int block = 735) {
    const int frames = static_cast<int>(s.size() / 2);
    for (int at = 0; at < frames; at += block) l.Process(s.data() + 2 * at, std::min(block, frames - at));
}

float Peak(const std::vector<float>& s, size_t from = 0) {
    float p = 0;
    for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

TEST(MixLimiter, AMixUnderTheCeilingPassesBitForBit) {
    MixLimiter l(Rate);
    EXPECT_EQ(l.LookAhead(), 66);  // 1.5 ms
    std::vector<float> s = Sine(0.5, 0.95);
    const std::vector<float> before = s;
    Limit(l, s);
    EXPECT_EQ(s, before);
    EXPECT_EQ(l.Gain(), 1.f);
}

TEST(MixLimiter, LoudMixesStayUnderTheCeilingWithoutAStepInTheGain) {
    struct Case {
        double amp, hz;
        int block;
    };
    // Overs from just above the ceiling to three times full scale, low and high, in odd block sizes.
    const Case cases[] = {{1.0, 440, 735}, {1.31, 1320, 735}, {3.0, 110, 512}, {1.5, 5000, 97}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amp << " at " << c.hz << " Hz");
        MixLimiter l(Rate);
        // Quiet first, so the burst starts inside a block (as a sound's loud part comes a few milliseconds
        // after its start) and the look-ahead can ease into it.
        std::vector<float> s = Sine(0.3 + 0.0031, 0.3, c.hz);
        const size_t burstAt = s.size();
        const std::vector<float> burst = Sine(0.4, c.amp, c.hz);
        s.insert(s.end(), burst.begin(), burst.end());
        std::vector<float> in = s;
        Limit(l, s, c.block);
        EXPECT_LE(Peak(s), MixLimiter::Ceiling);
        // Not squashed either: the loud part comes out near the ceiling.
        EXPECT_GT(Peak(s, burstAt + 2 * Rate / 10), 0.9f * MixLimiter::Ceiling);
        // The gain (output over input where the input is clear of zero) moves smoothly, never by a jump.
        double worst = 0, last = 1;
        for (size_t i = 0; i < s.size(); i += 2) {
            if (std::abs(in[i]) < 0.05f) continue;
            const double g = s[i] / in[i];
            worst = std::max(worst, std::abs(g - last));
            last = g;
        }
        EXPECT_LT(worst, 0.1) << "the gain jumped";
    }
}

TEST(MixLimiter, AfterABurstTheGainReturnsToOneAndTheMixIsUntouchedAgain) {
    MixLimiter l(Rate);
    std::vector<float> burst = Sine(0.2, 1.3);
    Limit(l, burst);
    EXPECT_LT(l.Gain(), 0.8f);
    std::vector<float> quiet = Sine(1.5, 0.4);
    Limit(l, quiet);
    EXPECT_EQ(l.Gain(), 1.f);
    std::vector<float> later = Sine(0.2, 0.6, 660);
    const std::vector<float> before = later;
    Limit(l, later);
    EXPECT_EQ(later, before);
}

// The game's own clips on the loopback device, cued as play cues them.
class MixBusTest : public vxtest::EngineTest {
protected:
    vxtest::TempDir dir{"vx_mixbus"};
    std::filesystem::path oldRoot;

    void SetUp() override {
        EngineTest::SetUp();
        oldRoot = vx::AssetStore::Get().Root();
        vx::AssetStore::Get().SetRoot(VX_SOURCE_ASSET_DIR);
        vx::KeyValueStore::OpenMain(dir / "data");
    }
    void TearDown() override {
        vx::AudioDevice::Get().SetLimiter(true);
        EngineTest::TearDown();
        vxtest::SoundFixture::Reset();
        vx::AudioDevice::Get().Close();
        vx::KeyValueStore::CloseMain();
        vx::AssetStore::Get().SetRoot(oldRoot);
    }

    struct Cue {
        int frame;
        const char* key;
    };

    // The captured mix (16-bit stereo, as a capture file holds it) of `frames` frames of 1/60 s on a fresh
    // device, with `music` looping under the cues (none when empty).
    std::vector<int16_t> Render(const std::vector<Cue>& cues, int frames, bool limiter, const char* music) {
        Clean();
        vxtest::SoundFixture::Reset();
        vx::AudioDevice& device = vx::AudioDevice::Get();
        device.Close();
        EXPECT_TRUE(device.Open(vx::AudioDeviceMode::Loopback));
        device.SetLimiter(limiter);
        Make("SoundPlayer")->AddComponent<SoundEntity>();
        const std::filesystem::path file = dir / "mix.wav";
        EXPECT_TRUE(device.SetCaptureFile(file));
        if (*music) Voice::PlayBgMusic(music);
        for (int f = 0; f < frames; ++f) {
            for (const Cue& c : cues)
                if (c.frame == f) Voice::PlaySoundEffect(c.key);
            Step();
        }
        device.SetCaptureFile({});
        SF_INFO info{};
        SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
        EXPECT_TRUE(in);
        if (!in) return {};
        std::vector<int16_t> s(static_cast<size_t>(info.frames * info.channels));
        sf_readf_short(in, s.data(), info.frames);
        sf_close(in);
        return s;
    }
    static int Peak(const std::vector<int16_t>& s) {
        int p = 0;
        for (int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
        return p;
    }
};

TEST_F(MixBusTest, TheDensestOverlapOfPlayStaysUnderTheCeiling) {
    struct Case {
        const char* name;
        std::vector<Cue> cues;
    };
    std::vector<Cue> burst;  // a line of coins taken at full speed, a jump and a landing among them
    for (int f = 0; f < 40; f += 4) burst.push_back({f, "SFX:coin"});
    burst.push_back({10, "SFX:jump"});
    burst.push_back({30, "SFX:jump"});
    const Case cases[] = {
        {"two coins and a jump within five frames", {{0, "SFX:coin"}, {3, "SFX:coin"}, {5, "SFX:jump"}}},
        {"a coin burst", burst},
        {"a vault over a bar into coins",
         {{0, "SFX:poleJump"}, {2, "SFX:coin"}, {5, "SFX:coin"}, {8, "SFX:poleEnd"}, {9, "SFX:coin"}}},
        {"a ring, a spring and a coin", {{0, "SFX:speedUp"}, {1, "SFX:springJump"}, {3, "SFX:coin"}}},
    };
    const int ceiling = static_cast<int>(std::lround(MixLimiter::Ceiling * 32767));
    for (const Case& c : cases) {
        for (const char* music : {"BGM:bg1", "BGM:bg3", "BGM:bg4"}) {
            SCOPED_TRACE(std::string(c.name) + " over " + music);
            const std::vector<int16_t> mix = Render(c.cues, 70, true, music);
            ASSERT_FALSE(mix.empty());
            EXPECT_LE(Peak(mix), ceiling);
            EXPECT_GT(Peak(mix), 32767 / 4) << "the cues were heard";
        }
    }
}

TEST_F(MixBusTest, ClipsPiledUpPastFullScaleComeOutUnderTheCeiling) {
    // Four loud cues on one frame over the music: far past full scale without the limiter.
    const std::vector<Cue> pile = {{0, "SFX:coin"}, {0, "SFX:finish"}, {0, "SFX:boxOpen"}, {0, "SFX:death"}};
    const int ceiling = static_cast<int>(std::lround(MixLimiter::Ceiling * 32767));
    EXPECT_EQ(Peak(Render(pile, 60, false, "BGM:bg4")), 32767);
    EXPECT_LE(Peak(Render(pile, 60, true, "BGM:bg4")), ceiling);
}

TEST_F(MixBusTest, ALoneCueComesThroughUnchanged) {
    for (const SoundConfig& row : SoundConfig::Dic()) {
        if (row.IsLoop) continue;
        SCOPED_TRACE(row.key);
        const std::vector<Cue> one = {{1, row.key.c_str()}};
        const std::vector<int16_t> limited = Render(one, 150, true, "");
        ASSERT_GT(Peak(limited), 32767 / 8);
        EXPECT_EQ(limited, Render(one, 150, false, ""));
    }
}

}  // namespace
