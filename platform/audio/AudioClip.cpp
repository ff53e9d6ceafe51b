#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <thread>

#include "platform/assets/AssetStore.h"
#include "platform/audio/Al.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/MemorySoundFile.h"
#include "platform/core/ContentError.h"
#include "platform/core/Contract.h"
#include "platform/core/Log.h"

namespace vx {

/// Makes clips from files and keeps the cache and the list of live clips.
class AudioClipLoader {
public:
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Cache() {
        // Never destroyed, like the list below: clips held by other statics go away after both.
        static auto* s_cache = new std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>;
        return *s_cache;
    }
    static std::vector<const AudioClip*>& Live() {
        static auto* s_live = new std::vector<const AudioClip*>;
        return *s_live;
    }
    static std::shared_ptr<AudioClip> Make() {
        std::shared_ptr<AudioClip> c(new AudioClip);
        Live().push_back(c.get());
        return c;
    }

    // The clip's file: ".ogg", else ".wav"; empty when neither exists. Throws for a refused path.
    static std::filesystem::path FileOf(std::string_view path) {
        const AssetStore& store = AssetStore::Get();
        for (const char* ext : {".ogg", ".wav"}) {
            std::filesystem::path f = store.FileFor(path, ext);
            std::error_code ec;
            if (std::filesystem::is_regular_file(f, ec)) return f;
        }
        return {};
    }

    // What reading and decoding a file gave: safe to make on any thread, nothing shared is touched.
    struct Decoded {
        std::shared_ptr<std::vector<uint8_t>> bytes;  // kept only for a clip that streams
        SF_INFO info{};
        std::vector<int16_t> pcm;
        std::string error;  // the whole message when the file cannot be used
    };

    static Decoded Decode(const std::filesystem::path& file) {
        Decoded d;
        std::ifstream in(file, std::ios::binary);
        d.bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                         std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            d.error = "cannot read audio clip " + file.string();
            return d;
        }
        MemorySoundFile sound(d.bytes->data(), d.bytes->size());
        if (!sound.Valid()) {
            d.error = "cannot decode audio clip " + file.string() + ": " + sound.Error();
            return d;
        }
        d.info = sound.Info();
        if (d.info.channels < 1 || d.info.channels > 2 || d.info.samplerate <= 0) {
            d.error = "audio clip " + file.string() + " must be mono or stereo";
            return d;
        }
        const bool known = d.info.frames != MemorySoundFile::UnknownFrames;
        if (known && static_cast<double>(d.info.frames) / d.info.samplerate > AudioClip::StreamAbove)
            return d;
        // A file of unknown length is decoded a piece at a time: what fits a short clip is one, and a
        // longer one streams, its length unknown (0) until it has played through.
        const int64_t most =
            known ? d.info.frames : static_cast<int64_t>(AudioClip::StreamAbove * d.info.samplerate) + 1;
        const size_t channels = static_cast<size_t>(d.info.channels);
        int64_t got = 0;
        while (got < most) {
            const int64_t piece = std::min<int64_t>(most - got, 16384);
            d.pcm.resize(static_cast<size_t>(got + piece) * channels);
            const int64_t n = sound.Read(d.pcm.data() + static_cast<size_t>(got) * channels, piece);
            if (n <= 0) break;
            got += n;
        }
        if (!known && got >= most) {
            d.pcm.clear();
            d.info.frames = 0;
            return d;
        }
        if (got <= 0 && (d.info.frames > 0 || !known)) {
            d.error = "cannot decode audio clip " + file.string() + ": " + sound.Error();
            return d;
        }
        d.info.frames = got;
        d.pcm.resize(static_cast<size_t>(got) * channels);
        d.bytes.reset();
        return d;
    }

    // The clip of a decoded file; a ContentError naming it when it cannot be used. Main thread.
    static std::shared_ptr<const AudioClip> Assemble(std::string_view path, Decoded&& d) {
        if (!d.error.empty()) throw ContentError(d.error);
        std::shared_ptr<AudioClip> clip = Make();
        clip->_name = std::string(path);
        clip->_channels = d.info.channels;
        clip->_sampleRate = d.info.samplerate;
        clip->_frames = d.info.frames;
        if (d.bytes) {
            clip->_encoded = std::move(d.bytes);
            return clip;
        }
        clip->_pcm = std::move(d.pcm);
        return clip;
    }

    // Clips decoded ahead of time on worker threads, cached when the next lookup settles them.
    struct Batch {
        struct Job {
            std::string path;
            std::filesystem::path file;
            Decoded decoded;
        };
        std::vector<Job> jobs;
        std::atomic<size_t> next{0};
        std::vector<std::thread> threads;

        void Work() {
            for (size_t i = next++; i < jobs.size(); i = next++) jobs[i].decoded = Decode(jobs[i].file);
        }
    };
    static std::unique_ptr<Batch>& Pending() {
        static auto* s_pending = new std::unique_ptr<Batch>;
        static const bool s_joinAtExit = (std::atexit([] { Settle(); }), true);
        (void)s_joinAtExit;
        return *s_pending;
    }
    // Waits for a batch being decoded (helping with what is left) and caches its clips, quietly.
    static void Settle() {
        std::unique_ptr<Batch> batch = std::move(Pending());
        if (!batch) return;
        batch->Work();
        for (std::thread& t : batch->threads) t.join();
        for (Batch::Job& j : batch->jobs) {
            try {
                Cache().emplace(j.path, Assemble(j.path, std::move(j.decoded)));
            } catch (const ContentError&) {
                // quiet, like Preload: a later TryLoad reports it
            }
        }
    }

    // The cached clip at `path` once any batch decoding ahead is in, or null.
    static std::shared_ptr<const AudioClip> Cached(std::string_view path) {
        Settle();
        auto& cache = Cache();
        auto it = cache.find(path);
        return it == cache.end() ? nullptr : it->second;
    }

    // Load, but null when there is no such file (quietly) or it cannot be used (logged when `report`).
    static std::shared_ptr<const AudioClip> LoadOrNone(std::string_view path, bool report) {
        if (auto cached = Cached(path)) return cached;
        try {
            if (FileOf(path).empty()) return nullptr;
            return AudioClip::Load(path);
        } catch (const ContentError& e) {
            if (report) Log::Error("{}", e.what());
            return nullptr;
        }
    }

    // Decodes `file`; a ContentError naming it when it cannot.
    static std::shared_ptr<const AudioClip> FromFile(std::string_view path,
                                                     const std::filesystem::path& file) {
        return Assemble(path, Decode(file));
    }
};

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path) {
    VX_ASSERT(OnMainThread());
    if (auto cached = AudioClipLoader::Cached(path)) return cached;
    const std::filesystem::path file = AudioClipLoader::FileOf(path);
    if (file.empty()) throw ContentError("audio clip not found: " + std::string(path));
    std::shared_ptr<const AudioClip> clip = AudioClipLoader::FromFile(path, file);
    AudioClipLoader::Cache().emplace(std::string(path), clip);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::TryLoad(std::string_view path) {
    VX_ASSERT(OnMainThread());
    return AudioClipLoader::LoadOrNone(path, true);
}

std::shared_ptr<const AudioClip> AudioClip::Preload(std::string_view path) {
    VX_ASSERT(OnMainThread());
    return AudioClipLoader::LoadOrNone(path, false);
}

void AudioClip::PreloadAll(std::span<const std::vector<std::string>> choices, bool wait) {
    AudioClipLoader::Settle();  // a batch still decoding goes first
    auto& cache = AudioClipLoader::Cache();
    auto batch = std::make_unique<AudioClipLoader::Batch>();
    std::vector<AudioClipLoader::Batch::Job>& jobs = batch->jobs;
    for (const std::vector<std::string>& paths : choices) {
        for (const std::string& path : paths) {
            if (cache.contains(path)) break;
            std::filesystem::path file;
            try {
                file = AudioClipLoader::FileOf(path);
            } catch (const ContentError&) {
                continue;  // a refused path counts as missing, as with Preload
            }
            if (file.empty()) continue;
            if (std::ranges::none_of(jobs, [&](const auto& j) { return j.path == path; }))
                jobs.push_back({path, std::move(file), {}});
            break;
        }
    }
    if (jobs.empty()) return;
    // Most of a short clip's cost is the decoder's set-up for its file, so files are decoded side by side.
    const size_t helpers =
        std::min<size_t>({jobs.size(), std::max(1u, std::thread::hardware_concurrency()), 8}) -
        (wait ? 1 : 0);
    batch->threads.reserve(helpers);
    try {
        for (size_t i = 0; i < helpers; ++i) batch->threads.emplace_back([b = batch.get()] { b->Work(); });
    } catch (const std::system_error&) {
        // no thread to spare: the waiting thread decodes what is left
    }
    AudioClipLoader::Pending() = std::move(batch);
    if (wait) AudioClipLoader::Settle();
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::span<const int16_t> samples,
                                                        int channels, int sampleRate) {
    channels = std::clamp(channels, 1, 2);
    std::shared_ptr<AudioClip> clip = AudioClipLoader::Make();
    clip->_name = std::move(name);
    clip->_channels = channels;
    clip->_sampleRate = std::max(sampleRate, 1);
    clip->_frames = static_cast<int64_t>(samples.size()) / channels;
    clip->_pcm.assign(samples.begin(), samples.begin() + clip->_frames * channels);
    return clip;
}

namespace {
uint32_t s_cacheGeneration = 0;
}  // namespace

void AudioClip::ClearCache() {
    AudioClipLoader::Settle();
    AudioClipLoader::Cache().clear();
    ++s_cacheGeneration;
}

uint32_t AudioClip::CacheGeneration() {
    return s_cacheGeneration;
}

AudioClip::~AudioClip() {
    auto& live = AudioClipLoader::Live();
    if (auto it = std::find(live.begin(), live.end(), this); it != live.end()) {
        *it = live.back();
        live.pop_back();
    }
    if (_buffer && _bufferGeneration == AudioDevice::Get().Generation()) alDeleteBuffers(1, &_buffer);
}

unsigned AudioClip::DeviceBuffer() const {
    if (_encoded) return 0;
    AudioDevice& device = AudioDevice::Get();
    if (!device.EnsureOpen()) return 0;
    if (_buffer && _bufferGeneration == device.Generation()) return _buffer;
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    // An empty clip still gets one silent frame: a device source cannot hold an empty buffer everywhere.
    static const int16_t s_silence[2] = {0, 0};
    const bool empty = _pcm.empty();
    alBufferData(b, _channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, empty ? s_silence : _pcm.data(),
                 static_cast<ALsizei>(empty ? _channels * 2 : _pcm.size() * sizeof(int16_t)), _sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        if (b) alDeleteBuffers(1, &b);
        Log::Error("cannot upload audio clip {}", _name);
        return 0;
    }
    _buffer = b;
    _bufferGeneration = device.Generation();
    return _buffer;
}

void AudioClip::ReleaseDeviceBuffers() {
    const uint32_t gen = AudioDevice::Get().Generation();
    for (const AudioClip* c : AudioClipLoader::Live()) {
        if (c->_buffer && c->_bufferGeneration == gen) alDeleteBuffers(1, &c->_buffer);
        c->_buffer = 0;
    }
}

}  // namespace vx
