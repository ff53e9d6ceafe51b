// Private to vx_platform.
#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/MemorySoundFile.h"

namespace vx {

/// Decodes a long clip from its encoded bytes, a few chunks ahead of playback, on a thread of its own. The
/// game thread takes decoded chunks in order and hands them back; it never decodes. With `waitForData`
/// (loopback rendering on the virtual clock) taking a chunk waits for the decoder, so every run hears the
/// same samples; otherwise a chunk that is not ready yet is simply taken next frame.
class AudioStream {
public:
    /// Decoded chunks held ahead of playback.
    static constexpr int Slots = 4;
    /// Sample frames per chunk (about 0.19 s at 44.1 kHz).
    static constexpr int ChunkFrames = 8192;

    /// Starts decoding `bytes` from the beginning; `loop` wraps around at the end.
    AudioStream(std::shared_ptr<const std::vector<uint8_t>> bytes, bool loop, bool waitForData);
    /// Stops and joins the decoder thread.
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    /// True when the bytes could be opened for decoding.
    bool Valid() const { return _file.Valid(); }
    /// Channels of the decoded samples.
    int Channels() const { return _file.Info().channels; }
    /// Samples per second.
    int SampleRate() const { return _file.Info().samplerate; }
    /// Back to the first frame with a new loop flag; chunks decoded so far are dropped (game thread).
    void Restart(bool loop);
    /// Changes the loop flag from the next chunk on (game thread).
    void SetLoop(bool loop);
    /// The next decoded chunk: its samples and frame count, or nullptr when none is ready (or the clip
    /// has ended). Stays valid until Pop (game thread).
    const int16_t* Front(int& frames);
    /// Hands the front chunk back to the decoder (game thread).
    void Pop();
    /// True when the decoder has reached the end of a non-looping clip and every chunk has been taken.
    bool Ended();

private:
    void Run();
    int Decode(int16_t* out, bool loop, bool& ended);

    std::shared_ptr<const std::vector<uint8_t>> _bytes;
    MemorySoundFile _file;  // decoder thread only, after construction
    const bool _wait;
    std::array<std::vector<int16_t>, Slots> _pcm;
    std::array<int, Slots> _frames{};
    std::mutex _m;
    std::condition_variable _wake;   // decoder: room, restart or quit
    std::condition_variable _ready;  // game thread: a chunk or the end
    uint32_t _written = 0, _read = 0;
    uint32_t _generation = 0, _ackGeneration = 0;
    bool _loop = false;
    bool _eof = false;
    bool _quit = false;
    std::thread _thread;
};

}  // namespace vx
