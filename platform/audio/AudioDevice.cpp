#include "platform/audio/AudioDevice.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/audio/Al.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MixLimiter.h"
#include "platform/core/Contract.h"
#include "platform/core/Frame.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace vx {
namespace {
// Render in pieces of this many frames, so one buffer serves any frame length.
constexpr int s_renderChunk = 2048;
}  // namespace

struct AudioDevice::Impl {
    std::unique_ptr<AudioOutput> out;
    AudioDeviceMode mode = AudioDeviceMode::Loopback;
    bool failed = false;  // an open failed: run silent, warned once
    bool paused = false;
    bool unheard = false;      // nobody listens to the loopback mix unless it is captured
    float listenerGain = 1.f;  // as last given to the library (1 in a new context)
    uint32_t generation = 1;
    // Mixed as floats: 16-bit output would add dither noise and the library's limiter, and the mix must be
    // exact.
    std::vector<float> buffer = std::vector<float>(static_cast<size_t>(s_renderChunk) * 2);
    std::vector<int16_t> pcm = std::vector<int16_t>(static_cast<size_t>(s_renderChunk) * 2);
    MixLimiter limiter{LoopbackRate};  // the mix bus of the loopback device
    bool limiting = true;
    double pendingFrames = 0;  // fraction of a frame carried to the next audio phase
    int64_t rendered = 0;
    int peak = 0;        // loudest sample of this frame's mix before its last piece
    int lastFrames = 0;  // frames of the last piece, still in `buffer`: its peak is taken when asked
    SNDFILE* capture = nullptr;
    // Opening and closing a device take milliseconds (the library clears megabytes of mixing state), so
    // they may run on this worker while the game goes on; whatever needs the device waits for it first.
    std::thread worker;
    bool opening = false;  // the worker is opening: Settle finishes the open on the game thread
    AudioDeviceMode wanted = AudioDeviceMode::Loopback;  // what is being opened (game thread)
    bool captureWanted = false;                          // the environment names a capture file for the mix
    bool openedOk = false;                               // what the worker's open gave
    bool fellBack = false;  // the speakers would not open and the loopback device was taken instead
    // The mode Prepare made, written where it runs (maybe the worker); `mode` takes it on the game thread
    // in Finish, so the game thread never reads a field the worker writes.
    AudioDeviceMode prepared = AudioDeviceMode::Loopback;

    bool OpenSpeakers() {
        out = AudioOutput::OpenSpeakers();
        return out != nullptr;
    }

    bool OpenLoopback() {
        out = AudioOutput::OpenLoopback(LoopbackRate);
        return out != nullptr;
    }

    void Drop() {
        if (out) AudioOutput::ClearCurrent();
        out.reset();
    }

    // Makes the device and context of `m`, the loopback device when the speakers cannot open. Touches
    // only the library and this device's handles, so it may run on the worker.
    bool Prepare(AudioDeviceMode m) {
        prepared = m;
        fellBack = false;
        bool ok = m == AudioDeviceMode::Speakers ? OpenSpeakers() : OpenLoopback();
        if (!ok && m == AudioDeviceMode::Speakers) {
            Drop();
            prepared = AudioDeviceMode::Loopback;
            fellBack = true;
            ok = OpenLoopback();
        }
        return ok;
    }

    // The game-thread half of an open: warnings, the current context, a new generation, the capture.
    bool Finish(bool ok) {
        mode = prepared;
        if (fellBack) {
            // No sound card: keep the sound's timing by mixing on the clock into nowhere.
            if (ok) Log::Warn("no sound card: the game runs silent");
            failed = !ok;
        }
        if (!ok) {
            Drop();
            if (!failed) Log::Warn("cannot open an audio device; the game runs silent");
            failed = true;
            return false;
        }
        out->MakeCurrent();
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        listenerGain = 1.f;
        ++generation;
        if (const char* wav = std::getenv("VX_AUDIO_WAV"); wav && *wav && mode == AudioDeviceMode::Loopback)
            StartCapture(wav);
        return true;
    }

    // The mode and the capture of the device open or being opened; the game thread reads these while
    // the worker is still at work, so they come from what was asked, never from the worker's fields.
    AudioDeviceMode ModeNow() const { return opening ? wanted : mode; }
    bool Unheard() const {
        return unheard && !capture && !captureWanted && ModeNow() == AudioDeviceMode::Loopback;
    }

    // The audio clock starts again with each device asked for.
    void StartClock(AudioDeviceMode m) {
        wanted = m;
        const char* wav = std::getenv("VX_AUDIO_WAV");
        captureWanted = wav && *wav && m == AudioDeviceMode::Loopback;
        pendingFrames = 0;
        rendered = 0;
        paused = false;
        limiter.Reset();
    }

    // Waits for the worker: an open it made is finished here.
    void Settle() {
        if (worker.joinable()) worker.join();
        if (!opening) return;
        opening = false;
        Finish(openedOk);
    }

    // Runs `job` on the worker, or here when no thread can be had.
    template <class Job>
    void OnWorker(Job job) {
        Settle();
        try {
            worker = std::thread(std::move(job));
        } catch (const std::system_error&) {
            job();
        }
    }

    bool StartCapture(const std::filesystem::path& file) {
        FinishCapture();
        if (file.empty()) return true;
        SF_INFO info{};
        info.samplerate = LoopbackRate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        capture = sf_open(file.string().c_str(), SFM_WRITE, &info);
        if (!capture) {
            Log::Error("cannot write the sound capture {}: {}", file.string(), sf_strerror(nullptr));
            return false;
        }
        return true;
    }

    void FinishCapture() {
        if (capture) sf_close(capture);
        capture = nullptr;
    }

    // The loudest of the first `frames` frames in the buffer as 16 bits: rounding keeps the order of
    // magnitudes, so the peak of the rounded samples is the rounded peak.
    int PeakOf(int frames) const {
        float loudest = 0.f;
        for (int i = 0; i < frames * 2; ++i)
            loudest = std::max(loudest, std::abs(buffer[static_cast<size_t>(i)]));
        return static_cast<int>(std::lround(std::min(loudest, 1.f) * 32767.f));
    }

    void Render(double seconds, bool mix) {
        peak = 0;
        lastFrames = 0;
        if ((!opening && !out) || paused || ModeNow() != AudioDeviceMode::Loopback || seconds <= 0) return;
        pendingFrames += seconds * LoopbackRate;
        auto frames = static_cast<int64_t>(pendingFrames);
        pendingFrames -= static_cast<double>(frames);
        if (!mix) {
            rendered += frames;
            return;
        }
        while (frames > 0) {
            const int n = static_cast<int>(std::min<int64_t>(frames, s_renderChunk));
            // A frame longer than a piece: the earlier pieces' peak is taken before the buffer is reused.
            if (lastFrames > 0) peak = std::max(peak, PeakOf(lastFrames));
            out->Render(buffer.data(), n);
            if (limiting) limiter.Process(buffer.data(), n);
            lastFrames = n;
            if (capture) {
                for (int i = 0; i < n * 2; ++i) {
                    const float v = std::clamp(buffer[static_cast<size_t>(i)], -1.f, 1.f) * 32767.f;
                    pcm[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(v));
                }
                sf_writef_short(capture, pcm.data(), n);
            }
            frames -= n;
            rendered += n;
        }
    }
};

AudioDevice& AudioDevice::Get() {
    VX_ASSERT(OnMainThread());
    // Never destroyed: sources and clips may let go of device objects during static destruction.
    static AudioDevice* s_device = new AudioDevice;
    return *s_device;
}

AudioDevice::AudioDevice() : _impl(std::make_unique<Impl>()) {
    Frame::Get().AddHook(FramePhase::Audio, [this] { Tick(Time::UnscaledDeltaTime()); });
    // A device left open at exit (tests, tools) is closed cleanly; later frees see a new generation.
    std::atexit([] {
        Get().Close();
        Get()._impl->Settle();
    });
}

AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::Open(AudioDeviceMode mode) {
    Impl& d = *_impl;
    d.Settle();
    if (d.out && d.mode == mode) return true;
    Close();
    d.Settle();  // a device still closing goes first
    if (mode == AudioDeviceMode::Loopback) AudioOutput::BeforeLoopback();
    if (mode == AudioDeviceMode::Speakers) AudioOutput::BeforeSpeakers();
    d.StartClock(mode);
    return d.Finish(d.Prepare(mode));
}

void AudioDevice::OpenSoon(AudioDeviceMode mode) {
    Impl& d = *_impl;
    d.Settle();
    if (d.out && d.mode == mode) return;
    Close();
    if (mode == AudioDeviceMode::Loopback) AudioOutput::BeforeLoopback();
    if (mode == AudioDeviceMode::Speakers) AudioOutput::BeforeSpeakers();
    d.Settle();  // a device still closing goes first
    d.StartClock(mode);
    d.OnWorker([&d, mode] { d.openedOk = d.Prepare(mode); });
    d.opening = true;
}

bool AudioDevice::EnsureOpen() {
    _impl->Settle();
    if (_impl->out) return true;
    if (_impl->failed) return false;
    return Open(AudioDeviceMode::Loopback);
}

void AudioDevice::Close() {
    Impl& d = *_impl;
    d.Settle();
    if (!d.out) return;
    for (AudioSource* s : AudioSource::All()) s->ReleaseVoices();
    AudioClip::ReleaseDeviceBuffers();
    d.FinishCapture();
    AudioOutput::ClearCurrent();
    // Freeing the mixing state is left to the worker; the next open or the exit waits for it.
    d.OnWorker([closing = std::move(d.out)]() mutable { closing.reset(); });
    ++d.generation;
}

bool AudioDevice::IsOpen() const {
    _impl->Settle();
    return _impl->out != nullptr;
}

AudioDeviceMode AudioDevice::Mode() const {
    _impl->Settle();
    return _impl->mode;
}

uint32_t AudioDevice::Generation() const {
    _impl->Settle();
    return _impl->generation;
}

int64_t AudioDevice::RenderedFrames() const {
    return _impl->rendered;
}

int AudioDevice::LastPeak() const {
    return std::max(_impl->peak, _impl->PeakOf(_impl->lastFrames));
}

void AudioDevice::SetLimiter(bool on) {
    _impl->limiting = on;
    _impl->limiter.Reset();
}

bool AudioDevice::SetCaptureFile(const std::filesystem::path& file) {
    _impl->Settle();
    return _impl->StartCapture(file);
}

bool AudioDevice::Unheard() const {
    return _impl->Unheard();
}

void AudioDevice::SetUnheard(bool unheard) {
    _impl->unheard = unheard;
}

void AudioDevice::SetPaused(bool paused) {
    Impl& d = *_impl;
    d.Settle();
    if (d.paused == paused) return;
    d.paused = paused;
    if (!d.out || d.mode != AudioDeviceMode::Speakers) return;
    d.out->SetPaused(paused);
}

void AudioDevice::Tick(double realDelta) {
    Impl& d = *_impl;
    // A mix nobody hears is made at zero gain: the library then skips the mixing of each sound, and every
    // sound still plays, ends and frees its source on the same sample as when heard. The listener's place
    // only shapes samples nobody hears, so it is left alone: each change of it makes the library work out
    // every sound's panning again. Such a mix needs the device only once a sound is on it, so the frames
    // go on while it is still opening.
    const bool unheard = d.Unheard();
    if (!unheard) {
        d.Settle();
        if (!d.out) return;
        if (AudioListener* l = AudioListener::Main()) {
            const Transform* t = l->GetTransform();
            const glm::vec3 p = t->Position();
            const glm::vec3 f = t->Forward();
            const glm::vec3 u = t->Up();
            // The game looks down +Z; the device's listener looks down -Z, so z flips (a mirror-free turn).
            alListener3f(AL_POSITION, p.x, p.y, -p.z);
            const ALfloat orientation[] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
            alListenerfv(AL_ORIENTATION, orientation);
        } else {
            alListener3f(AL_POSITION, 0.f, 0.f, 0.f);
            const ALfloat orientation[] = {0.f, 0.f, -1.f, 0.f, 1.f, 0.f};
            alListenerfv(AL_ORIENTATION, orientation);
        }
        d.listenerGain = AudioListener::Volume();
        alListenerf(AL_GAIN, d.listenerGain);
    } else if (!d.opening && !d.out) {
        return;  // no device (it could not open): nothing plays
    }
    const double now = Time::RealTime();
    bool sounding = false;
    for (AudioSource* s : AudioSource::All()) {
        s->AudioUpdate(now);  // a sound that starts on the device waits for it
        sounding = sounding || s->OnDevice();
    }
    if (unheard && sounding && d.listenerGain != 0.f) {
        alListenerf(AL_GAIN, 0.f);
        d.listenerGain = 0.f;
    }
    // Unheard and with no sound on the device, the mix is silence that changes nothing: the clock moves
    // on without making it.
    d.Render(realDelta, sounding || !unheard);
}

}  // namespace vx
