#include "platform/audio/AudioStream.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <system_error>

namespace vx {
namespace {
// Pieces the decoder thread hands over at a time.
constexpr int64_t s_decodeFrames = AudioStream::ChunkFrames;

struct DecodedEntry {
    std::weak_ptr<const std::vector<uint8_t>> bytes;  // what it was decoded from, to notice it is gone
    std::shared_ptr<DecodedClip> clip;
};

// Decoded clips by the address of their encoded bytes. Destroyed at exit, which joins decoders still running.
std::map<const void*, DecodedEntry>& DecodedCache() {
    static std::map<const void*, DecodedEntry> s_cache;
    return s_cache;
}
}  // namespace

std::shared_ptr<DecodedClip> DecodedClip::Of(const std::shared_ptr<const std::vector<uint8_t>>& bytes) {
    auto& cache = DecodedCache();
    // Clips whose bytes were freed (cache cleared, asset root changed) go; their address may come again.
    std::erase_if(cache, [](const auto& e) { return e.second.bytes.expired(); });
    if (auto it = cache.find(bytes.get()); it != cache.end()) return it->second.clip;
    std::shared_ptr<DecodedClip> clip(new DecodedClip(bytes));
    cache[bytes.get()] = DecodedEntry{bytes, clip};
    return clip;
}

DecodedClip::DecodedClip(std::shared_ptr<const std::vector<uint8_t>> bytes) : _bytes(std::move(bytes)) {
    _file = std::make_unique<MemorySoundFile>(_bytes->data(), _bytes->size());
    if (!_file->Valid() || _file->Info().channels < 1) {
        _file.reset();
        _bytes.reset();
        _done = true;
        return;
    }
    _channels = _file->Info().channels;
    _sampleRate = _file->Info().samplerate;
    // Room for the whole clip when its length is known and sane (a file of unknown length grows as it is
    // decoded).
    constexpr sf_count_t MostReserved = sf_count_t{48000} * 60 * 30;
    const sf_count_t frames = _file->Info().frames;
    if (frames > 0 && frames <= MostReserved)
        _pcm.reserve(static_cast<size_t>(frames) * static_cast<size_t>(_channels));
    try {
        _thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No thread to be had (a build without threads): each read decodes what it needs, on its own
        // thread, so no reader waits for a decoder that never comes.
        _inline = true;
    }
}

DecodedClip::~DecodedClip() {
    {
        std::lock_guard lock(_m);
        _quit = true;
    }
    if (_thread.joinable()) _thread.join();
}

// Decodes one piece more of the clip into _pcm, with `lock` (on _m) let go while decoding and held again
// on return; false once the clip is done.
bool DecodedClip::DecodePiece(std::vector<int16_t>& piece, std::unique_lock<std::mutex>& lock) {
    if (lock.owns_lock()) lock.unlock();
    const int64_t n = _file->Read(piece.data(), s_decodeFrames);
    lock.lock();
    if (n > 0) _pcm.insert(_pcm.end(), piece.begin(), piece.begin() + n * _channels);
    if (n <= 0 || _quit) {
        _done = true;
        _file.reset();
        _bytes.reset();
        return false;
    }
    return true;
}

void DecodedClip::Run() {
    std::vector<int16_t> piece(static_cast<size_t>(s_decodeFrames) * static_cast<size_t>(_channels));
    std::unique_lock lock(_m, std::defer_lock);
    while (DecodePiece(piece, lock)) _grown.notify_all();
    _grown.notify_all();
}

int64_t DecodedClip::Read(int64_t at, int16_t* out, int64_t frames, bool wait) {
    if (!Valid()) return 0;
    std::unique_lock lock(_m);
    const auto decoded = [this] { return static_cast<int64_t>(_pcm.size()) / _channels; };
    if (_inline && !_done && decoded() < at + frames) {
        std::vector<int16_t> piece(static_cast<size_t>(s_decodeFrames) * static_cast<size_t>(_channels));
        while (decoded() < at + frames && DecodePiece(piece, lock)) {
        }
    }
    if (wait)
        _grown.wait(lock, [&] { return _done || decoded() >= at + frames; });
    else if (!_done && decoded() < at + frames)
        return -1;
    const int64_t n = std::clamp<int64_t>(decoded() - at, 0, frames);
    if (n > 0)
        std::memcpy(out, _pcm.data() + static_cast<size_t>(at) * static_cast<size_t>(_channels),
                    static_cast<size_t>(n) * static_cast<size_t>(_channels) * sizeof(int16_t));
    return n;
}

size_t DecodedClip::PcmBytes() {
    std::lock_guard lock(_m);
    return _pcm.capacity() * sizeof(int16_t);
}

AudioStream::AudioStream(std::shared_ptr<const std::vector<uint8_t>> bytes, bool loop, bool waitForData)
    : _clip(DecodedClip::Of(bytes)), _wait(waitForData), _loop(loop) {
    if (Valid()) _chunk.resize(static_cast<size_t>(ChunkFrames) * static_cast<size_t>(Channels()));
}

AudioStream::~AudioStream() = default;

void AudioStream::Restart(bool loop) {
    _at = 0;
    _pending = false;
    _ended = false;
    _loop = loop;
}

void AudioStream::SetLoop(bool loop) {
    _loop = loop;
}

// Fills one chunk; wraps around at the end when looping. A loop that reads nothing after wrapping around is
// an empty clip: it ends.
bool AudioStream::Prepare() {
    if (_pending) return true;
    if (_ended || !Valid()) return false;
    const int channels = Channels();
    int64_t at = _at;
    int got = 0;
    bool wrapped = false, ended = false;
    while (got < ChunkFrames) {
        const int64_t n =
            _clip->Read(at, _chunk.data() + static_cast<size_t>(got) * channels, ChunkFrames - got, _wait);
        if (n < 0) return false;  // not decoded yet: taken next frame, from the same place
        if (n > 0) {
            got += static_cast<int>(n);
            at += n;
            wrapped = false;
            continue;
        }
        if (!_loop || wrapped) {
            ended = true;
            break;
        }
        at = 0;
        wrapped = true;
    }
    _at = at;
    _ended = ended;
    _chunkFrames = got;
    _pending = got > 0;
    return _pending;
}

const int16_t* AudioStream::Front(int& frames) {
    if (!Prepare()) return nullptr;
    frames = _chunkFrames;
    return _chunk.data();
}

void AudioStream::Pop() {
    _pending = false;
}

bool AudioStream::Ended() {
    if (!Valid()) return true;
    return !Prepare() && _ended;
}

}  // namespace vx
