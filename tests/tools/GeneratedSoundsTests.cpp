/*
 * Checks the committed Ogg clips against the sound table and against measurable rules of how they
 * must sound. Clips() expands the table into single clips, FileOf() turns a name into a path, and
 * Decode() yields the first channel's samples, which small helpers reduce to a peak, a level, a
 * pitch or a spectrum. One test runs the generator and compares bytes, another compares the folder
 * with the table, and the rest judge the decoded audio. The tests share no fixture; the one that
 * repoints the global asset store puts its root back itself.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "data/SoundConfig.h"
#include "platform/assets/AssetStore.h"
#include "tests/FileBytes.h"
#include "tests/ProcessRun.h"
#include "tests/TempDir.h"
#include "tools/Loudness.h"

namespace {

namespace fs = std::filesystem;

/// One clip named by a row of the sound table.
struct Clip {
    // Clips cut from the same row share this key, so it does not identify a clip by itself.
    std::string key;   // the cue
    std::string name;  // clip name under "Audio/"
    bool loop;
};

// Splits each row's Name at colons, so a row named "a:b" gives two clips with the same key and
// loop flag. Empty pieces are dropped: "a::b" still gives two.
std::vector<Clip> Clips() {
    std::vector<Clip> out;
    for (const SoundConfig& row : SoundConfig::Dic()) {
        std::stringstream ss(row.Name);
        for (std::string n; std::getline(ss, n, ':');)
            if (!n.empty()) out.push_back({row.key, n, row.IsLoop});
    }
    return out;
}

fs::path AudioDir() {
    return fs::path(VX_SOURCE_ASSET_DIR) / "Audio";
}

fs::path FileOf(const std::string& name) {
    return AudioDir() / (name + ".ogg");
}

// Holds the first channel only, so the sample count divided by the rate is the length in seconds
// whatever the channel count: 88200 samples at 44100 Hz are 2 s.
struct Decoded {
    bool ok = false;
    int rate = 0, channels = 0;
    std::vector<float> s;
    double Seconds() const { return rate > 0 ? static_cast<double>(s.size()) / rate : 0; }
};

// Leaves ok false when the file cannot be opened, and also when it opens but is not Vorbis in an
// Ogg container. Check ok before trusting the samples, since in the second case they are filled in
// all the same.
Decoded Decode(const fs::path& file) {
    Decoded d;
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) return d;
    d.rate = info.samplerate;
    d.channels = info.channels;
    // Room for 4096 frames of interleaved samples. sf_readf_float counts frames, not samples, so
    // the buffer has to grow with the channel count, and frame i starts at i * channels.
    std::vector<float> buf(4096 * std::max(1, info.channels));
    for (sf_count_t n; (n = sf_readf_float(f, buf.data(), 4096)) > 0;)
        for (sf_count_t i = 0; i < n; ++i) d.s.push_back(buf[static_cast<size_t>(i * info.channels)]);
    sf_close(f);
    d.ok = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG &&
           (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS;
    return d;
}

// Largest absolute sample in [from, to). The default end is cut to the size of the clip, and an
// empty range gives 0.
double Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    double p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        p = std::max(p, std::abs(static_cast<double>(s[i])));
    return p;
}

double Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    // The end is clamped before the sum, because the same value also divides it: the mean must
    // cover only samples that exist.
    to = std::min(to, s.size());
    double a = 0;
    for (size_t i = from; i < to; ++i) a += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(a / static_cast<double>(to - from)) : 0;
}

/// The value below which the fraction `q` of `v` lies.
double Quantile(std::vector<double> v, double q) {
    // Rounds the index down: 101 values at q = 0.9 give index 90. The vector must not be empty, as
    // size() - 1 would wrap around. It is taken by value because nth_element reorders it.
    const size_t k = static_cast<size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

TEST(GeneratedSounds, TheGeneratorReproducesTheCommittedClips) {
    const vxtest::TempDir out("vx_gensounds");
    const std::string cmd = std::string(VX_TOOL_DIR) + "/GenSounds '" + out.string() + "' > /dev/null";
    ASSERT_EQ(vxtest::RunCommand(cmd).code, 0);
    for (const Clip& c : Clips()) {
        const std::string file = c.name + ".ogg";
        const std::string made = vxtest::ReadBytes(out / "Audio" / file);
        // Two empty strings would compare equal, so a clip that was not generated has to stop the
        // test before the comparison.
        ASSERT_FALSE(made.empty()) << file;
        // Compared inside EXPECT_TRUE so that a mismatch prints the file name and not two binary
        // strings.
        EXPECT_TRUE(made == vxtest::ReadBytes(FileOf(c.name))) << file << " differs: run GenSounds";
    }
}

TEST(GeneratedSounds, EveryClipOfTheTableIsInTheAudioFolderAndNothingElse) {
    const std::vector<Clip> clips = Clips();
    EXPECT_EQ(clips.size(), 20u);
    std::set<std::string> expected;
    vx::AssetStore& store = vx::AssetStore::Get();
    // The store is a singleton, so its root is saved here and restored below. The checks in
    // between are EXPECTs, which carry on after a failure and so let the restore run.
    const fs::path oldRoot = store.Root();
    store.SetRoot(VX_SOURCE_ASSET_DIR);
    for (const Clip& c : clips) {
        expected.insert(c.name + ".ogg");
        EXPECT_TRUE(store.Exists("Audio/" + c.name, ".ogg")) << c.key << " -> " << c.name;
    }
    store.SetRoot(oldRoot);
    std::set<std::string> present;
    uintmax_t bytes = 0;
    for (const auto& e : fs::directory_iterator(AudioDir())) {
        present.insert(e.path().filename().string());
        bytes += e.file_size();
    }
    // Comparing whole sets catches both directions: a clip of the table without a file, and a file
    // that no row names.
    EXPECT_EQ(present, expected);
    EXPECT_LT(bytes, 2u * 1024 * 1024) << "the game's sounds stay small on a phone";
}

TEST(GeneratedSounds, EachClipDecodesAtAHealthyLevelWithoutClipping) {
    for (const Clip& c : Clips()) {
        SCOPED_TRACE(c.key + " -> " + c.name);
        const Decoded d = Decode(FileOf(c.name));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.channels, 1);
        EXPECT_EQ(d.rate, 44100);
        // The bounds differ by kind: at 44100 Hz a loop has at least 1984500 samples, and an
        // effect at least 2205. The tiny tolerance keeps a loop of exactly 45 s from failing
        // through rounding.
        if (c.loop) {
            // Long enough not to be heard over and over in a race.
            EXPECT_GE(d.Seconds(), 45.0 - 1e-9);
            EXPECT_LE(d.Seconds(), 60.0);
        } else {
            EXPECT_GE(d.Seconds(), 0.05);
            EXPECT_LE(d.Seconds(), 2.5);
        }
        EXPECT_LT(Peak(d.s), 0.99);
        EXPECT_GT(Rms(d.s), c.loop ? 0.1 : 0.05);
    }
}

TEST(GeneratedSounds, EffectsStartAtOnceAndEndInSilence) {
    for (const Clip& c : Clips()) {
        if (c.loop) continue;
        SCOPED_TRACE(c.key + " -> " + c.name);
        const Decoded d = Decode(FileOf(c.name));
        ASSERT_TRUE(d.ok);
        // Makes the windows below valid: the first 1323 samples exist, and size() - 44 cannot wrap
        // around.
        ASSERT_GT(d.s.size(), 2000u);
        // Heard the moment the cue fires: loud within its first 30 ms.
        EXPECT_GT(Peak(d.s, 0, 1323), 0.25 * Peak(d.s));
        // No cut-off click at the end.
        EXPECT_LT(std::abs(d.s.back()), 0.01);
        // The last 44 samples are about 1 ms at 44100 Hz. This catches a tail that is still
        // ringing although its very last sample happens to lie near zero.
        EXPECT_LT(Peak(d.s, d.s.size() - 44), 0.05);
    }
}

TEST(GeneratedSounds, MusicLoopsJoinWithoutAClickOrAGap) {
    int loops = 0;
    for (const Clip& c : Clips()) {
        if (!c.loop) continue;
        ++loops;
        SCOPED_TRACE(c.key + " -> " + c.name);
        const Decoded d = Decode(FileOf(c.name));
        ASSERT_TRUE(d.ok);
        const std::vector<float>& s = d.s;
        const size_t n = s.size();
        // At least a second of sound, so that n - 2 and n - 2205 below stay in range and neither
        // list is empty when Quantile reads it.
        ASSERT_GT(n, 44100u);
        // First and second differences inside the file. They give each loop its own yardstick, so
        // a bright, busy track is allowed a bigger jump at the join than a soft one.
        std::vector<double> steps, bends;
        for (size_t i = 1; i < n; ++i) steps.push_back(std::abs(static_cast<double>(s[i]) - s[i - 1]));
        for (size_t i = 1; i + 1 < n; ++i)
            bends.push_back(std::abs(static_cast<double>(s[i + 1]) - 2.0 * s[i] + s[i - 1]));
        // Across the loop point the wave moves no more than it does at nine steps in ten inside the file.
        const double seam = std::abs(static_cast<double>(s[0]) - s[n - 1]);
        EXPECT_LE(seam, Quantile(steps, 0.9));
        // The loop point touches two bends: one centred on the last sample and one on the first,
        // each borrowing a neighbour from the other end. They catch a sudden change of slope even
        // where the values meet: 0.2, 0.1, 0, then 0.1 steps evenly but bends by 0.2.
        const double bendIn = std::abs(static_cast<double>(s[0]) - 2.0 * s[n - 1] + s[n - 2]);
        const double bendOut = std::abs(static_cast<double>(s[1]) - 2.0 * s[0] + s[n - 1]);
        EXPECT_LE(std::max(bendIn, bendOut), Quantile(bends, 0.9));
        // Neither end fades away: the music keeps playing through the join.
        EXPECT_GT(Rms(s, n - 2205), 0.3 * Rms(s));
        // 2205 samples are 50 ms at 44100 Hz.
        EXPECT_GT(Rms(s, 0, 2205), 0.3 * Rms(s));
    }
    EXPECT_EQ(loops, 5);
}

/// Zero crossings per second in samples [from, to): a rough pitch of a tone or a sweep.
double CrossingRate(const std::vector<float>& s, size_t from, size_t to, int rate) {
    // A sample of exactly zero counts as positive, so touching zero from above is no crossing. A
    // steady tone crosses twice per cycle: 440 Hz gives about 880. The range must not be empty,
    // because its length divides the count.
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n * static_cast<double>(rate) / static_cast<double>(to - from);
}

TEST(GeneratedSounds, ChirpsRiseAndFallsFall) {
    struct Case {
        const char* key;
        bool rises;
    };
    const Case cases[] = {{"SFX:jump", true},   {"SFX:springJump", true}, {"SFX:speedUp", true},
                          {"SFX:death", false}, {"SFX:eDeath", false},    {"SFX:hit", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The row's whole Name is used as one file name, so the cues listed here must have a
        // single clip, without a colon.
        const Decoded d = Decode(FileOf(SoundConfig::Get(c.key).Name));
        ASSERT_TRUE(d.ok);
        // Compare the first and last thirds of the audible part.
        const double floor = 0.05 * Peak(d.s);
        // Shrinks [a, b) from both ends to the samples that reach 5% of the peak. A near-silent
        // lead-in or tail would otherwise fill a third with noise and falsify its crossing rate.
        size_t a = 0, b = d.s.size();
        while (a < b && std::abs(d.s[a]) < floor) ++a;
        while (b > a && std::abs(d.s[b - 1]) < floor) --b;
        ASSERT_GT(b - a, 3000u);
        const size_t third = (b - a) / 3;
        const double early = CrossingRate(d.s, a, a + third, d.rate);
        const double late = CrossingRate(d.s, b - third, b, d.rate);
        // The margin of 1.3 applies in both directions, so a cue of nearly constant pitch fails
        // either way: 1000 to 1200 crossings per second neither rises nor falls enough.
        if (c.rises)
            EXPECT_GT(late, 1.3 * early) << early << " -> " << late;
        else
            EXPECT_LT(late * 1.3, early) << early << " -> " << late;
    }
}

// Level of each third-octave band from 100 Hz to 12.5 kHz over the whole clip, dB.
std::vector<double> ThirdOctaves(const std::vector<float>& s, int rate) {
    std::vector<double> bands;
    // Gives 22 bands, with centres from about 99 Hz at k = -10 to about 12.7 kHz at k = 11; three
    // steps make an octave.
    for (int k = -10; k <= 11; ++k) {
        const double centre = 1000 * std::pow(2.0, k / 3.0);
        // A band-pass of a third of an octave: a high-pass at its lower edge, a low-pass at its upper one,
        // each of fourth order.
        const double lo = centre / std::pow(2.0, 1 / 6.0), hi = centre * std::pow(2.0, 1 / 6.0);
        // Each filter is copied before it has run, so both stages start at rest with equal
        // coefficients. They are built anew for each band, so no band hears the ringing of the one
        // before.
        vxloud::Biquad h1 = vxloud::HighPass(lo, rate), h2 = h1;
        vxloud::Biquad l1 = vxloud::LowPass(hi, rate), l2 = l1;
        // Starts just above zero so that a silent band gives a very low but finite level instead
        // of the logarithm of zero.
        double energy = 1e-12;
        for (float v : s) {
            const double y = l2.Run(l1.Run(h2.Run(h1.Run(v))));
            energy += y * y;
        }
        bands.push_back(10 * std::log10(energy / static_cast<double>(s.size())));
    }
    return bands;
}

// Pearson's coefficient, from -1 to 1. Subtracting the means takes overall level out of it: the
// same spectrum 6 dB louder still scores 1, so only the shape counts. Both vectors need the same
// length, and neither may be constant, or the divisor is zero.
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) ma += a[i] / n, mb += b[i] / n;
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

TEST(GeneratedSounds, NoTwoCuesShareASpectrum) {
    std::vector<std::pair<std::string, std::vector<double>>> spectra;
    for (const Clip& c : Clips()) {
        if (c.loop) continue;
        const Decoded d = Decode(FileOf(c.name));
        ASSERT_TRUE(d.ok) << c.name;
        spectra.emplace_back(c.key, ThirdOctaves(d.s, d.rate));
    }
    // Fifteen effects give 105 pairs, each compared once. The count also guards against a loop
    // that passes because it compared nothing.
    ASSERT_EQ(spectra.size(), 15u);
    for (size_t i = 0; i < spectra.size(); ++i)
        for (size_t j = i + 1; j < spectra.size(); ++j)
            EXPECT_LE(Correlation(spectra[i].second, spectra[j].second), 0.9)
                << spectra[i].first << " and " << spectra[j].first << " sound alike";
}

// How loud a cue sounds at its table volume: its loudest 400 ms, LUFS.
double CueLoudness(const char* key) {
    // Uses the row's whole Name as the file, so it suits cues with one clip. A failed decode is
    // reported with EXPECT, since ASSERT needs a function that returns void.
    const SoundConfig& row = SoundConfig::Get(key);
    Decoded d = Decode(FileOf(row.Name));
    EXPECT_TRUE(d.ok) << key;
    // Scaling the samples puts the table volume into the measurement: a volume of 0.5 lowers the
    // result by about 6 dB. Changing a volume in the table can therefore fail the loudness tests
    // without any clip changing.
    for (float& v : d.s) v *= row.Volume;
    return vxloud::Momentary(d.s, 1, d.rate);
}

TEST(GeneratedSounds, RewardsStandAboveRoutineCues) {
    // A vault, a chest, a finish and a key are heard above the jumps and landings of every second.
    for (const char* reward : {"SFX:poleJump", "SFX:poleEnd", "SFX:boxOpen", "SFX:boxKey", "SFX:finish"})
        for (const char* routine : {"SFX:jump", "SFX:coin", "SFX:stick"})
            EXPECT_GE(CueLoudness(reward), CueLoudness(routine) + 3) << reward << " against " << routine;
    // The interface stays under the game.
    EXPECT_LT(CueLoudness("Common:button"), CueLoudness("SFX:jump"));
    EXPECT_LT(CueLoudness("Common:tick"), CueLoudness("Common:button"));
}

TEST(GeneratedSounds, MusicKeepsItsLevelOnAPhoneSpeaker) {
    for (const Clip& c : Clips()) {
        if (!c.loop) continue;
        SCOPED_TRACE(c.name);
        const Decoded d = Decode(FileOf(c.name));
        ASSERT_TRUE(d.ok);
        // Serves twice: as the absolute level, which must lie between -17 and -15 LUFS, and as the
        // reference for the speaker check. A loop at -16 must stay above -19 after the speaker
        // filter.
        const double full = vxloud::Integrated(d.s, 1, d.rate);
        EXPECT_NEAR(full, -16, 1);
        // Little of the loop's energy is below what a phone's speaker plays.
        EXPECT_GT(vxloud::Integrated(vxloud::PhoneSpeaker(d.s, 1, d.rate), 1, d.rate), full - 3);
    }
}

TEST(GeneratedSounds, EachLoopChangesFromSectionToSection) {
    for (const Clip& c : Clips()) {
        if (!c.loop) continue;
        SCOPED_TRACE(c.name);
        const Decoded d = Decode(FileOf(c.name));
        ASSERT_TRUE(d.ok);
        // Loudness of each 5 s stretch: a loop that only repeats itself stays within a dB or so.
        std::vector<double> stretches;
        // 220500 samples at 44100 Hz. Only whole stretches are measured, so a remainder shorter
        // than 5 s at the end is left out.
        const size_t len = static_cast<size_t>(5 * d.rate);
        for (size_t at = 0; at + len <= d.s.size(); at += len)
            stretches.push_back(
                vxloud::Integrated(std::vector<float>(d.s.begin() + at, d.s.begin() + at + len), 1, d.rate));
        // Nine stretches are the 45 s a loop must last at least. This also keeps the iterators
        // below from pointing past the end of an empty list.
        ASSERT_GE(stretches.size(), 9u);
        const auto [lo, hi] = std::minmax_element(stretches.begin(), stretches.end());
        EXPECT_GT(*hi - *lo, 2.0) << "no quieter or busier section";
    }
}

}  // namespace
