#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

/// A sound loaded by asset path ("Audio/SFX_jump" is assets/Audio/SFX_jump.ogg; Ogg Vorbis, or WAV when no
/// .ogg exists). Short clips are decoded whole into one device buffer at load; long ones (music) keep their
/// encoded bytes in memory and are decoded piece by piece on the audio decoder thread while they play, so
/// no file is read in a frame. Shared by every source that plays it; main thread only.
class AudioClip {
public:
    /// Clips longer than this many seconds stream instead of being decoded whole.
    static constexpr double StreamAbove = 8.0;

    /// The clip at `path`, loaded once and cached; ContentError naming the path when the path is refused,
    /// there is no such file or it cannot be decoded.
    static std::shared_ptr<const AudioClip> Load(std::string_view path);
    /// Like Load but nullptr when there is no such file (no log), or when it cannot be decoded (one error
    /// line naming the file); never throws.
    static std::shared_ptr<const AudioClip> TryLoad(std::string_view path);
    /// Like TryLoad but never writes a log line: nullptr when the path is refused, there is no such file or
    /// it cannot be decoded (a later TryLoad reports that). For loading ahead of time.
    static std::shared_ptr<const AudioClip> Preload(std::string_view path);
    /// Preload of one clip for each entry of `choices`: the first of its paths that has a file. The files
    /// are decoded side by side on worker threads; with `wait` false that goes on while the caller does,
    /// and the next lookup of any clip (or ClearCache) waits for it. Then each path decoded is cached as
    /// Preload would have it, and a clip that fails stays uncached, quietly.
    static void PreloadAll(std::span<const std::vector<std::string>> choices, bool wait = true);
    /// A clip made from 16-bit interleaved samples (tests, benchmarks, generated sounds); `name` names it in
    /// logs. Never streamed.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::span<const int16_t> samples,
                                                        int channels, int sampleRate);
    /// Forgets the cached clips (tests, asset root changes); clips held by sources stay valid.
    static void ClearCache();
    /// Grows by one at each ClearCache: whoever keeps clips found by path looks them up again when it
    /// changed.
    static uint32_t CacheGeneration();

    /// Asset path or name it was made with.
    const std::string& Name() const { return _name; }
    /// Length in seconds (0 for a streamed clip whose file does not say its length).
    double Length() const { return _sampleRate > 0 ? static_cast<double>(_frames) / _sampleRate : 0.0; }
    /// Sample frames (one sample per channel each).
    int64_t Frames() const { return _frames; }
    /// 1 (mono: can be placed in 3D) or 2 (stereo: always plays as 2D).
    int Channels() const { return _channels; }
    /// Samples per second.
    int SampleRate() const { return _sampleRate; }
    /// True when the clip is decoded while it plays (long clips).
    bool Streamed() const { return _encoded != nullptr; }

    /// Made by the loaders above; frees its device buffer.
    ~AudioClip();
    /// Not copyable: one clip owns its device buffer.
    AudioClip(const AudioClip&) = delete;
    /// Not assignable, for the same reason.
    AudioClip& operator=(const AudioClip&) = delete;

    /// Device buffer of a whole clip, uploaded on first use after each device open (0 for a streamed clip
    /// or without a device); engine use.
    unsigned DeviceBuffer() const;
    /// Frees the device buffer of every clip (device closing); they upload again on next use.
    static void ReleaseDeviceBuffers();
    /// Encoded file bytes of a streamed clip (null otherwise); engine use.
    const std::shared_ptr<const std::vector<uint8_t>>& Encoded() const { return _encoded; }

private:
    AudioClip() = default;
    friend class AudioClipLoader;
    std::string _name;
    int64_t _frames = 0;
    int _channels = 0;
    int _sampleRate = 0;
    std::vector<int16_t> _pcm;  // decoded samples of a whole clip, kept to upload again after a device change
    mutable unsigned _buffer = 0;
    mutable uint32_t _bufferGeneration = 0;
    std::shared_ptr<const std::vector<uint8_t>> _encoded;
};

}  // namespace vx
