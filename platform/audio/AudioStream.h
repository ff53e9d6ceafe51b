// Private to vx_platform.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/MemorySoundFile.h"

namespace vx {

/// A long clip decoded once per process and shared by every stream that plays the same encoded bytes: a
/// thread of its own decodes it front to back, readers copy the part they need from memory (where no thread
/// can be started, each read decodes as far as it reads). Looping and
/// playing it again (every race) never decodes again.
class DecodedClip {
public:
    /// The decoded clip of `bytes`, made and started on first use, shared while the bytes live.
    static std::shared_ptr<DecodedClip> Of(const std::shared_ptr<const std::vector<uint8_t>>& bytes);
    /// Stops and joins the decoder thread.
    ~DecodedClip();
    DecodedClip(const DecodedClip&) = delete;
    DecodedClip& operator=(const DecodedClip&) = delete;

    /// True when the bytes could be opened for decoding.
    bool Valid() const { return _channels > 0; }
    /// Channels of the decoded samples.
    int Channels() const { return _channels; }
    /// Samples per second.
    int SampleRate() const { return _sampleRate; }
    /// Copies up to `frames` frames from frame `at` into `out`: the frames copied, fewer only at the end
    /// of the clip; -1 when they are not decoded yet and `wait` is false (with `wait`, waits for them).
    int64_t Read(int64_t at, int16_t* out, int64_t frames, bool wait);
    /// Bytes of decoded samples held.
    size_t PcmBytes();

private:
    explicit DecodedClip(std::shared_ptr<const std::vector<uint8_t>> bytes);
    void Run();
    bool DecodePiece(std::vector<int16_t>& piece, std::unique_lock<std::mutex>& lock);

    std::shared_ptr<const std::vector<uint8_t>> _bytes;  // decoder thread only, dropped when done
    std::unique_ptr<MemorySoundFile> _file;              // decoder thread only, closed when done
    int _channels = 0;
    int _sampleRate = 0;
    std::mutex _m;
    std::condition_variable _grown;
    std::vector<int16_t> _pcm;  // decoded so far; guarded by _m
    bool _done = false;
    bool _quit = false;
    bool _inline = false;  // no decoder thread: readers decode as far as they read
    std::thread _thread;
};

/// Plays a long clip in chunks, from its decoded samples shared in memory (DecodedClip). The game thread
/// takes chunks in order and hands them back; it never decodes. With `waitForData` (loopback rendering on
/// the virtual clock) taking a chunk waits for the decoder, so every run hears the same samples; otherwise
/// a chunk that is not decoded yet is simply taken next frame. Game thread only.
class AudioStream {
public:
    /// Sample frames per chunk (about 0.19 s at 44.1 kHz).
    static constexpr int ChunkFrames = 8192;

    /// Starts playing `bytes` from the beginning; `loop` wraps around at the end.
    AudioStream(std::shared_ptr<const std::vector<uint8_t>> bytes, bool loop, bool waitForData);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    /// True when the bytes could be opened for decoding.
    bool Valid() const { return _clip->Valid(); }
    /// Channels of the decoded samples.
    int Channels() const { return _clip->Channels(); }
    /// Samples per second.
    int SampleRate() const { return _clip->SampleRate(); }
    /// Back to the first frame with a new loop flag; a chunk taken but not handed back is dropped.
    void Restart(bool loop);
    /// Changes the loop flag from the next chunk on.
    void SetLoop(bool loop);
    /// The next chunk: its samples and frame count, or nullptr when none is ready (or the clip has ended).
    /// Stays valid until Pop.
    const int16_t* Front(int& frames);
    /// Hands the front chunk back.
    void Pop();
    /// True when a non-looping clip has reached its end and every chunk has been taken.
    bool Ended();

private:
    // Fills the next chunk unless one is waiting; false when it is not decoded yet or the clip has ended.
    bool Prepare();

    std::shared_ptr<DecodedClip> _clip;
    const bool _wait;
    std::vector<int16_t> _chunk;
    int _chunkFrames = 0;
    bool _pending = false;  // _chunk holds the front chunk
    int64_t _at = 0;        // next frame of the clip to play
    bool _loop = false;
    bool _ended = false;
};

}  // namespace vx
