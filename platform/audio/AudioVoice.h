// Private to vx_platform.
#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

namespace vx {

class AudioClip;
class AudioStream;

/// What a voice applies to its device source each audio phase.
struct VoiceParams {
    float gain = 1.f;   ///< volume x mute, 0..1
    float pitch = 1.f;  ///< > 0
    bool loop = false;
    bool spatial = false;  ///< 3D at `position`; 2D otherwise
    glm::vec3 position{0.f};
    float minDistance = 1.f;
    float maxDistance = 500.f;
};

/// One playing sound on the device: a device source with a whole clip attached, or with a queue of decoded
/// chunks that it keeps refilled from a stream. Made lazily; without an open device it stays silent and
/// never reads as playing. Game thread only.
class AudioVoice {
public:
    AudioVoice();
    /// Stops and frees the device source.
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    /// Starts `clip` from its beginning with `p`; false (silent) when there is no device or the clip cannot
    /// play (said once per clip): a sound never stops the game step that asked for it.
    bool Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p);
    /// Stops and detaches the clip.
    void Stop();
    /// Holds the sound where it is.
    void Pause();
    /// Continues after Pause.
    void Resume();
    /// True while the sound plays (not paused, not ended).
    bool Playing() const;
    /// True while paused.
    bool Paused() const { return _state == State::Paused; }
    /// Playback position in seconds.
    float Offset() const;
    /// Applies changed parameters and refills a stream (audio phase).
    void Update(const VoiceParams& p);
    /// Frees the device source (device closing); the voice reads as stopped.
    void Release();
    /// True while a device source plays or holds this voice's sound (a rendered mix can change it).
    bool OnDevice() const { return _source && !_silent && _state != State::Stopped; }

private:
    bool Begin(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p);
    enum class State { Stopped, Playing, Paused };
    bool EnsureSource();
    void Apply(const VoiceParams& p, bool force);
    void Refill();
    void Unqueue();

    unsigned _source = 0;
    uint32_t _generation = 0;
    State _state = State::Stopped;
    std::shared_ptr<const AudioClip> _clip;
    std::unique_ptr<AudioStream> _stream;
    const void* _streamOf = nullptr;     // encoded bytes the stream decodes, to reuse it for the same clip
    std::array<unsigned, 4> _buffers{};  // stream buffers, queued or free
    int _freeBuffers = 0;
    std::array<unsigned, 4> _free{};
    std::array<int, 4> _queuedFrames{};  // frames of each queued buffer, in queue order
    int _queued = 0;
    int64_t _playedFrames = 0;  // stream frames already played from processed buffers
    VoiceParams _applied;
    // A looping stream on a mix nobody hears: no device source; _silentFrom is the device's frame count
    // at its start (while paused: the frames it had played).
    bool _silent = false;
    int64_t _silentFrom = 0;
};

}  // namespace vx
