#include "platform/audio/AudioStream.h"

namespace vx {

AudioStream::AudioStream(std::shared_ptr<const std::vector<uint8_t>> bytes, bool loop, bool waitForData)
    : _bytes(std::move(bytes)), _file(_bytes->data(), _bytes->size()), _wait(waitForData), _loop(loop) {
    if (!_file.Valid()) return;
    const size_t samples = static_cast<size_t>(ChunkFrames) * static_cast<size_t>(_file.Info().channels);
    for (auto& slot : _pcm) slot.resize(samples);
    _thread = std::thread([this] { Run(); });
}

AudioStream::~AudioStream() {
    {
        std::lock_guard lock(_m);
        _quit = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void AudioStream::Restart(bool loop) {
    {
        std::lock_guard lock(_m);
        ++_generation;
        _loop = loop;
    }
    _wake.notify_all();
}

void AudioStream::SetLoop(bool loop) {
    std::lock_guard lock(_m);
    _loop = loop;
}

const int16_t* AudioStream::Front(int& frames) {
    if (!Valid()) return nullptr;
    std::unique_lock lock(_m);
    const auto ready = [this] { return _ackGeneration == _generation && (_read != _written || _eof); };
    if (_wait) _ready.wait(lock, ready);
    if (!ready() || _read == _written) return nullptr;
    const int slot = static_cast<int>(_read % Slots);
    frames = _frames[slot];
    return _pcm[slot].data();
}

void AudioStream::Pop() {
    {
        std::lock_guard lock(_m);
        if (_ackGeneration != _generation || _read == _written) return;
        ++_read;
    }
    _wake.notify_one();
}

bool AudioStream::Ended() {
    if (!Valid()) return true;
    std::unique_lock lock(_m);
    if (_wait)
        _ready.wait(lock, [this] { return _ackGeneration == _generation && (_read != _written || _eof); });
    return _ackGeneration == _generation && _eof && _read == _written;
}

// Fills one chunk; wraps around at the end when looping. `ended` tells that a non-looping clip is done.
int AudioStream::Decode(int16_t* out, bool loop, bool& ended) {
    const int channels = _file.Info().channels;
    int got = 0;
    bool wrapped = false;  // a loop that reads nothing after a rewind is an empty clip: end it
    while (got < ChunkFrames) {
        const int64_t n = _file.Read(out + static_cast<size_t>(got) * channels, ChunkFrames - got);
        if (n > 0) {
            got += static_cast<int>(n);
            wrapped = false;
            continue;
        }
        if (!loop || wrapped || !_file.Rewind()) {
            ended = true;
            break;
        }
        wrapped = true;
    }
    return got;
}

void AudioStream::Run() {
    std::unique_lock lock(_m);
    while (true) {
        _wake.wait(lock, [this] {
            return _quit || _ackGeneration != _generation || (!_eof && _written - _read < Slots);
        });
        if (_quit) return;
        if (_ackGeneration != _generation) {
            const uint32_t gen = _generation;
            lock.unlock();
            _file.Rewind();
            lock.lock();
            _written = _read = 0;
            _eof = false;
            _ackGeneration = gen;  // a newer restart is seen on the next turn
            _ready.notify_all();
            continue;
        }
        const uint32_t gen = _generation;
        const bool loop = _loop;
        const int slot = static_cast<int>(_written % Slots);
        lock.unlock();
        bool ended = false;
        const int frames = Decode(_pcm[slot].data(), loop, ended);
        lock.lock();
        if (gen != _generation) continue;  // restarted meanwhile: what was decoded belongs to the old run
        _frames[slot] = frames;
        if (frames > 0) ++_written;
        if (ended) _eof = true;
        _ready.notify_all();
    }
}

}  // namespace vx
