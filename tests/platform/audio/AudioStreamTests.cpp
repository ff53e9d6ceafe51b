#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "platform/audio/AudioStream.h"
#include "tests/platform/audio/AudioFixture.h"

using vx::AudioStream;
using vx::DecodedClip;
using vxtest::AudioTest;

namespace {

class AudioStreamTest : public AudioTest {
protected:
    // The encoded bytes of a clip written by WriteTone.
    std::shared_ptr<const std::vector<uint8_t>> Bytes(const std::string& name, double seconds) {
        WriteTone(name, seconds, 2, 22050);
        std::ifstream in(dir / "Audio" / (name + ".ogg"), std::ios::binary);
        return std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                      std::istreambuf_iterator<char>());
    }
    // The whole clip decoded straight through, as a reference.
    static std::vector<int16_t> Straight(const std::vector<uint8_t>& bytes) {
        vx::MemorySoundFile f(bytes.data(), bytes.size());
        std::vector<int16_t> all(static_cast<size_t>(f.Info().frames) * f.Info().channels);
        all.resize(static_cast<size_t>(f.Read(all.data(), f.Info().frames)) * f.Info().channels);
        return all;
    }
    // Takes chunks until `frames` frames came (or the stream ended); checks every chunk but the last is full.
    static std::vector<int16_t> Take(AudioStream& s, int64_t frames) {
        std::vector<int16_t> got;
        while (static_cast<int64_t>(got.size()) / s.Channels() < frames) {
            int n = 0;
            const int16_t* pcm = s.Front(n);
            if (!pcm) break;
            EXPECT_GT(n, 0);
            EXPECT_LE(n, AudioStream::ChunkFrames);
            got.insert(got.end(), pcm, pcm + static_cast<size_t>(n) * s.Channels());
            s.Pop();
            if (n < AudioStream::ChunkFrames) break;
        }
        return got;
    }
};

// Every stream of the same bytes plays the samples of one straight decode, in full chunks, wrapping around
// at the end when looping and ending with a short chunk otherwise; playing again does not decode again.
TEST_F(AudioStreamTest, StreamsPlayTheSharedDecodeOnEveryLoopAndEveryStart) {
    const auto bytes = Bytes("loop", 1.3);
    const std::vector<int16_t> ref = Straight(*bytes);
    const size_t total = ref.size();
    ASSERT_GT(total, 0u);
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        AudioStream s(bytes, loop, true);
        ASSERT_TRUE(s.Valid());
        const int64_t frames = static_cast<int64_t>(total / 2) * (loop ? 3 : 1);
        std::vector<int16_t> got = Take(s, frames);
        if (loop) {
            ASSERT_GE(got.size(), total * 3);
            for (size_t i = 0; i < total * 3; ++i) ASSERT_EQ(got[i], ref[i % total]) << "sample " << i;
            EXPECT_FALSE(s.Ended());
        } else {
            EXPECT_EQ(got, ref);
            EXPECT_TRUE(s.Ended());
            int none = 0;
            EXPECT_EQ(s.Front(none), nullptr);
        }
        s.Restart(false);  // from the first frame again, once
        EXPECT_FALSE(s.Ended());
        EXPECT_EQ(Take(s, static_cast<int64_t>(total)), ref);
        EXPECT_TRUE(s.Ended());
    }
    EXPECT_EQ(DecodedClip::Of(bytes), DecodedClip::Of(bytes));
    EXPECT_EQ(DecodedClip::Of(bytes)->PcmBytes(), total * sizeof(int16_t));
}

// Bytes that are no sound file make an invalid stream that has ended at once.
TEST_F(AudioStreamTest, BytesThatAreNoSoundAreAnEndedStream) {
    auto junk = std::make_shared<const std::vector<uint8_t>>(100, uint8_t{7});
    AudioStream s(junk, true, true);
    EXPECT_FALSE(s.Valid());
    EXPECT_TRUE(s.Ended());
    int n = 0;
    EXPECT_EQ(s.Front(n), nullptr);
}

// Bytes of an Ogg file cut `into` bytes past the start of its first page of sound (after its headers).
std::vector<uint8_t> CutAfterHeaders(const std::vector<uint8_t>& bytes, size_t into) {
    size_t at = 0;
    for (size_t i = 0; i + 14 <= bytes.size(); ++i) {
        if (bytes[i] != 'O' || bytes[i + 1] != 'g' || bytes[i + 2] != 'g' || bytes[i + 3] != 'S') continue;
        int64_t granule = 0;
        for (int k = 7; k >= 0; --k) granule = granule * 256 + bytes[i + 6 + static_cast<size_t>(k)];
        if (granule > 0) {
            at = i;
            break;
        }
    }
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at + into, bytes.size()))};
}

// A file cut short after its headers does not say how long it is (the decoder reports the largest count
// there is): its length is unknown, not endless. It plays what it has and ends; nothing is reserved for
// the length it claimed (that used to throw out of the game step that started the sound).
TEST_F(AudioStreamTest, AFileCutAfterItsHeadersPlaysWhatItHasAndEnds) {
    const auto whole = Bytes("cut", 3.0);
    for (const size_t into : {size_t{0}, size_t{700}}) {
        SCOPED_TRACE(into);
        auto cut = std::make_shared<const std::vector<uint8_t>>(CutAfterHeaders(*whole, into));
        ASSERT_LT(cut->size(), whole->size());
        vx::MemorySoundFile f(cut->data(), cut->size());
        ASSERT_TRUE(f.Valid());
        EXPECT_LT(f.Info().frames, int64_t{1} << 40);
        std::unique_ptr<AudioStream> s;
        ASSERT_NO_THROW(s = std::make_unique<AudioStream>(cut, false, true));
        Take(*s, 22050 * 10);
        EXPECT_TRUE(s->Ended());
        EXPECT_LT(DecodedClip::Of(cut)->PcmBytes(), size_t{1} << 24);
    }
}

}  // namespace
