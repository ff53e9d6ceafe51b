/*
 * Plays one clip at a time through an OpenAL source that is created on demand and reused between
 * clips. A short clip is attached as a single device buffer, while a streamed clip passes through
 * four buffers that Refill loads from the decoder and Unqueue takes back once heard. Update has to
 * run regularly, because it tops up the queue, restarts a source that ran dry and notices the end
 * of a sound. Source and buffer ids count only while the stored generation matches the device's. A
 * silent voice bypasses the source and works out its position from the device's rendered frames.
 */
#include "platform/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/audio/Al.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioStream.h"
#include "platform/core/Log.h"

namespace vx {
namespace {
// One channel maps to mono and every other count to stereo, always with 16-bit samples.
ALenum FormatOf(int channels) {
    return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}
}  // namespace

AudioVoice::AudioVoice() = default;

AudioVoice::~AudioVoice() {
    Release();
}

// Keeps the current source while it belongs to the open device; otherwise forgets every old id
// without deleting it and makes a new source.
bool AudioVoice::EnsureSource() {
    AudioDevice& device = AudioDevice::Get();
    if (!device.EnsureOpen()) return false;
    if (_source && _generation == device.Generation()) return true;
    // Ids from a closed device mean nothing now; the device freed them with its context.
    _source = 0;
    _buffers = {};
    _freeBuffers = 0;
    _queued = 0;
    _stream.reset();
    // Clears any error left by earlier calls, so the check below reports on alGenSources alone.
    alGetError();
    alGenSources(1, &_source);
    if (alGetError() != AL_NO_ERROR) {
        _source = 0;
        return false;
    }
    _generation = device.Generation();
    // A new source has OpenAL's defaults, so the last parameters are all sent again, changed or
    // not.
    Apply(_applied, true);
    return true;
}

bool AudioVoice::Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) {
    try {
        return Begin(clip, p);
    } catch (const std::exception& e) {
        // Dropped before Stop, which keeps the stream, so a later Start builds a new decoder
        // instead of restarting the failed one.
        _stream.reset();
        _streamOf = nullptr;
        Stop();
        static std::set<std::string, std::less<>> s_failed;  // clips already reported
        if (clip && s_failed.insert(clip->Name()).second)
            Log::Error("sound {} cannot play ({}); the game goes on without it", clip->Name(), e.what());
        return false;
    }
}

bool AudioVoice::Begin(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) {
    Stop();
    if (!clip) return false;
    // A looping long clip on a mix nobody hears (a headless run) needs no device source, nor the device:
    // it plays until stopped, and what it would decode and mix is thrown away. Its file opened when the
    // clip loaded.
    if (clip->Streamed() && p.loop && AudioDevice::Get().Unheard()) {
        _silent = true;
        _clip = clip;
        _applied = p;
        _silentFrom = AudioDevice::Get().RenderedFrames();
        _state = State::Playing;
        return true;
    }
    if (!EnsureSource()) return false;
    _clip = clip;
    _playedFrames = 0;
    if (clip->Streamed()) {
        // The buffers are generated for the first streamed clip and kept for later ones until
        // Release or a device change.
        if (!_buffers[0]) {
            alGenBuffers(static_cast<ALsizei>(_buffers.size()), _buffers.data());
            if (alGetError() != AL_NO_ERROR) {
                _buffers = {};
                _clip.reset();
                return false;
            }
        }
        _free = _buffers;
        _freeBuffers = static_cast<int>(_buffers.size());
        _queued = 0;
        // Both tests matter: EnsureSource drops the stream but leaves the address it was made
        // from.
        if (_stream && _streamOf == clip->Encoded().get()) {
            _stream->Restart(p.loop);
        } else {
            const bool wait = AudioDevice::Get().Mode() == AudioDeviceMode::Loopback;
            _stream = std::make_unique<AudioStream>(clip->Encoded(), p.loop, wait);
            _streamOf = clip->Encoded().get();
        }
        if (!_stream->Valid()) {
            _stream.reset();
            _clip.reset();
            throw std::runtime_error("it cannot be decoded");
        }
        alSourcei(_source, AL_LOOPING, AL_FALSE);  // the stream wraps around itself
        // Must follow the choice of _stream, since Apply sends the loop flag to the stream if
        // there is one and to the source otherwise.
        Apply(p, true);
        Refill();
    } else {
        _stream.reset();
        _streamOf = nullptr;
        const unsigned buffer = clip->DeviceBuffer();
        if (!buffer) {
            _clip.reset();
            return false;
        }
        alSourcei(_source, AL_BUFFER, static_cast<ALint>(buffer));
        Apply(p, true);
    }
    alSourcePlay(_source);
    _state = State::Playing;
    return true;
}

// The stream and its buffers survive, so starting the same clip again can rewind the decoder
// rather than build another.
void AudioVoice::Stop() {
    _state = State::Stopped;
    if (_silent) {
        _silent = false;
        _clip.reset();
        return;
    }
    if (!_source || _generation != AudioDevice::Get().Generation()) return;
    alSourceStop(_source);
    alSourcei(_source, AL_BUFFER, 0);  // also empties a stream's queue
    _free = _buffers;
    _freeBuffers = _buffers[0] ? static_cast<int>(_buffers.size()) : 0;
    _queued = 0;
    _clip.reset();
}

void AudioVoice::Pause() {
    if (_silent && _state == State::Playing) {
        // Started at frame 1000 and paused at 5000, this holds 4000. Resuming at 9000 makes it
        // 5000, a start moved later by the pause, so the position carries on from 4000.
        _silentFrom = AudioDevice::Get().RenderedFrames() - _silentFrom;  // held as the frames played
        _state = State::Paused;
        return;
    }
    if (_state != State::Playing || !_source) return;
    alSourcePause(_source);
    _state = State::Paused;
}

void AudioVoice::Resume() {
    if (_silent && _state == State::Paused) {
        _silentFrom = AudioDevice::Get().RenderedFrames() - _silentFrom;
        _state = State::Playing;
        return;
    }
    if (_state != State::Paused || !_source) return;
    alSourcePlay(_source);
    _state = State::Playing;
}

bool AudioVoice::Playing() const {
    if (_silent) return _state == State::Playing;
    if (_state != State::Playing || !_source || _generation != AudioDevice::Get().Generation()) return false;
    ALint st = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &st);
    if (st == AL_PLAYING) return true;
    // A stream that ran dry is still playing while chunks are on the way; the audio phase restarts it.
    return _stream && !_stream->Ended();
}

float AudioVoice::Offset() const {
    if (_silent) {
        // Where it would be: the device's frames since the start, at the pitch it has now.
        const int64_t played =
            _state == State::Paused ? _silentFrom : AudioDevice::Get().RenderedFrames() - _silentFrom;
        const double seconds = static_cast<double>(played) / AudioDevice::LoopbackRate * _applied.pitch;
        // A loop wraps here: 5 s into a 2 s clip gives 1 s. The tiny lower bound keeps fmod from
        // dividing by a zero length.
        return static_cast<float>(std::fmod(seconds, std::max(_clip->Length(), 1e-6)));
    }
    if (!_source || !_clip || _state == State::Stopped) return 0.f;
    if (!_stream) {
        ALfloat s = 0;
        alGetSourcef(_source, AL_SEC_OFFSET, &s);
        return s;
    }
    ALint at = 0;
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &at);
    const int64_t frames = std::max<int64_t>(_clip->Frames(), 1);
    // The source's offset counts from the head of its queue, and _playedFrames holds what was
    // already unqueued. With 2400 played, an offset of 100 and a 1000-frame clip, 2500 wraps to
    // frame 500.
    return static_cast<float>(static_cast<double>((_playedFrames + at) % frames) / _clip->SampleRate());
}

void AudioVoice::Update(const VoiceParams& p) {
    if (_silent) {
        _applied = p;  // a loop turned off later plays on: only a heard voice starts without the loop
        return;
    }
    if (!_source || _generation != AudioDevice::Get().Generation()) return;
    // Comes before the state check, so a paused or stopped voice keeps its source's parameters
    // current too.
    Apply(p, false);
    if (_state == State::Stopped) return;
    ALint st = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &st);
    if (!_stream) {
        if (st == AL_STOPPED) _state = State::Stopped;
        return;
    }
    // On a source that has stopped, all queued buffers count as processed, so this takes them back
    // first and _queued then counts only fresh chunks.
    Refill();
    if (_state != State::Playing || st == AL_PLAYING) return;
    if (_queued > 0) {
        alSourcePlay(_source);  // ran dry waiting for the decoder: carry on
    } else if (_stream->Ended()) {
        _state = State::Stopped;
    }
}

void AudioVoice::Unqueue() {
    ALint processed = 0;
    alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && _queued > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(_source, 1, &b);
        _free[static_cast<size_t>(_freeBuffers++)] = b;
        // Moves the head buffer's length into the total, then shifts the rest down so that entry 0
        // again describes the oldest queued buffer.
        _playedFrames += _queuedFrames[0];
        std::copy(_queuedFrames.begin() + 1, _queuedFrames.end(), _queuedFrames.begin());
        --_queued;
    }
}

void AudioVoice::Refill() {
    Unqueue();
    const int channels = _stream->Channels();
    while (_freeBuffers > 0) {
        int frames = 0;
        const int16_t* pcm = _stream->Front(frames);
        if (!pcm) break;
        const ALuint b = _free[static_cast<size_t>(--_freeBuffers)];
        // The size is in bytes: 1024 stereo frames take 1024 x 2 x 2 = 4096. OpenAL copies the
        // samples, so the chunk can be popped afterwards.
        alBufferData(b, FormatOf(channels), pcm, frames * channels * static_cast<int>(sizeof(int16_t)),
                     _stream->SampleRate());
        alSourceQueueBuffers(_source, 1, &b);
        _queuedFrames[static_cast<size_t>(_queued++)] = frames;
        _stream->Pop();
    }
}

// Sends only what differs from _applied, unless forced. Limits apply to the value sent, not the
// one stored: a gain of 1.4 goes out as 1 but is remembered as 1.4.
void AudioVoice::Apply(const VoiceParams& p, bool force) {
    if (!_source) return;
    if (force || p.gain != _applied.gain) alSourcef(_source, AL_GAIN, std::clamp(p.gain, 0.f, 1.f));
    if (force || p.pitch != _applied.pitch) alSourcef(_source, AL_PITCH, std::max(p.pitch, 0.01f));
    if (force || p.loop != _applied.loop) {
        if (_stream)
            _stream->SetLoop(p.loop);
        else
            alSourcei(_source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    }
    if (force || p.spatial != _applied.spatial) {
        // A 2D sound sits at the listener's own position with no rolloff, so distance never
        // changes its level.
        alSourcei(_source, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
        alSourcef(_source, AL_ROLLOFF_FACTOR, p.spatial ? 1.f : 0.f);
        if (!p.spatial) alSource3f(_source, AL_POSITION, 0.f, 0.f, 0.f);
    }
    // Turning 3D on resends even an unchanged position, because the 2D branch had set the source's
    // to zero.
    if (p.spatial && (force || p.position != _applied.position || !_applied.spatial))
        alSource3f(_source, AL_POSITION, p.position.x, p.position.y, -p.position.z);  // see the listener
    if (force || p.minDistance != _applied.minDistance)
        alSourcef(_source, AL_REFERENCE_DISTANCE, std::max(p.minDistance, 0.f));
    if (force || p.maxDistance != _applied.maxDistance)
        alSourcef(_source, AL_MAX_DISTANCE, std::max(p.maxDistance, 0.f));
    _applied = p;
}

void AudioVoice::Release() {
    _state = State::Stopped;
    _silent = false;
    _stream.reset();
    _streamOf = nullptr;
    _clip.reset();
    if (_source && _generation == AudioDevice::Get().Generation()) {
        alSourceStop(_source);
        // Detaches the buffers first, as OpenAL refuses to delete one still attached to a source.
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
        if (_buffers[0]) alDeleteBuffers(static_cast<ALsizei>(_buffers.size()), _buffers.data());
    }
    // Cleared even when the device has changed, so a second Release, such as the destructor's,
    // deletes nothing twice.
    _source = 0;
    _buffers = {};
    _freeBuffers = 0;
    _queued = 0;
}

}  // namespace vx
