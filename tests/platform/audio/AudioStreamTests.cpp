#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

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

}  // namespace
