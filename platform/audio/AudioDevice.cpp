#include "platform/audio/AudioDevice.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/app/Frame.h"
#include "platform/audio/Al.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace vx {
namespace {
// Render in pieces of this many frames, so one buffer serves any frame length.
constexpr int s_renderChunk = 2048;
}  // namespace

struct AudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    AudioDeviceMode mode = AudioDeviceMode::Loopback;
    bool failed = false;  // an open failed: run silent, warned once
    bool paused = false;
    uint32_t generation = 1;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    // Mixed as floats: 16-bit output would add dither noise and a limiter, and the mix must be exact.
    std::vector<float> buffer = std::vector<float>(static_cast<size_t>(s_renderChunk) * 2);
    std::vector<int16_t> pcm = std::vector<int16_t>(static_cast<size_t>(s_renderChunk) * 2);
    double pendingFrames = 0;  // fraction of a frame carried to the next audio phase
    int64_t rendered = 0;
    int peak = 0;        // loudest sample of this frame's mix before its last piece
    int lastFrames = 0;  // frames of the last piece, still in `buffer`: its peak is taken when asked
    SNDFILE* capture = nullptr;

    bool OpenSpeakers() {
        device = alcOpenDevice(nullptr);
        if (!device) return false;
        context = alcCreateContext(device, nullptr);
        return context != nullptr;
    }

    bool OpenLoopback() {
        // A mix on the clock plays through no output: unless the player's setting names one, the
        // library is told not to probe the system's sound servers (dlopen and probing cost 3 ms of a
        // headless run's start). Once the library has started, the setting is not read again.
        setenv("ALSOFT_DRIVERS", "null", 0);
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open || !render) return false;
        device = open(nullptr);
        if (!device) return false;
        // Plain stereo, no head-related filtering: the same mix on every machine.
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT,
                                ALC_FLOAT_SOFT,
                                ALC_FREQUENCY,
                                LoopbackRate,
                                ALC_HRTF_SOFT,
                                ALC_FALSE,
                                0};
        context = alcCreateContext(device, attrs);
        return context != nullptr;
    }

    void Drop() {
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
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

    void Render(double seconds) {
        peak = 0;
        lastFrames = 0;
        if (!context || paused || mode != AudioDeviceMode::Loopback || seconds <= 0) return;
        pendingFrames += seconds * LoopbackRate;
        auto frames = static_cast<int64_t>(pendingFrames);
        pendingFrames -= static_cast<double>(frames);
        while (frames > 0) {
            const int n = static_cast<int>(std::min<int64_t>(frames, s_renderChunk));
            // A frame longer than a piece: the earlier pieces' peak is taken before the buffer is reused.
            if (lastFrames > 0) peak = std::max(peak, PeakOf(lastFrames));
            render(device, buffer.data(), n);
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
    // Never destroyed: sources and clips may let go of device objects during static destruction.
    static AudioDevice* s_device = new AudioDevice;
    return *s_device;
}

AudioDevice::AudioDevice() : _impl(std::make_unique<Impl>()) {
    Frame::Get().AddHook(FramePhase::Audio, [this] { Tick(Time::UnscaledDeltaTime()); });
    // A device left open at exit (tests, tools) is closed cleanly; later frees see a new generation.
    std::atexit([] { Get().Close(); });
}

AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::Open(AudioDeviceMode mode) {
    Impl& d = *_impl;
    if (d.context && d.mode == mode) return true;
    Close();
    d.mode = mode;
    bool ok = mode == AudioDeviceMode::Speakers ? d.OpenSpeakers() : d.OpenLoopback();
    if (!ok && mode == AudioDeviceMode::Speakers) {
        // No sound card: keep the sound's timing by mixing on the clock into nowhere.
        d.Drop();
        d.mode = AudioDeviceMode::Loopback;
        ok = d.OpenLoopback();
        if (ok) Log::Warn("no audio output device; the game runs silent");
        d.failed = !ok;
    }
    if (!ok) {
        d.Drop();
        if (!d.failed) Log::Warn("cannot open an audio device; the game runs silent");
        d.failed = true;
        return false;
    }
    alcMakeContextCurrent(d.context);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    ++d.generation;
    d.pendingFrames = 0;
    d.rendered = 0;
    d.paused = false;
    if (const char* wav = std::getenv("VX_AUDIO_WAV"); wav && *wav && d.mode == AudioDeviceMode::Loopback)
        SetCaptureFile(wav);
    return true;
}

bool AudioDevice::EnsureOpen() {
    if (_impl->context) return true;
    if (_impl->failed) return false;
    return Open(AudioDeviceMode::Loopback);
}

void AudioDevice::Close() {
    Impl& d = *_impl;
    if (!d.context) return;
    for (AudioSource* s : AudioSource::All()) s->ReleaseVoices();
    AudioClip::ReleaseDeviceBuffers();
    d.FinishCapture();
    d.Drop();
    ++d.generation;
}

bool AudioDevice::IsOpen() const {
    return _impl->context != nullptr;
}

AudioDeviceMode AudioDevice::Mode() const {
    return _impl->mode;
}

uint32_t AudioDevice::Generation() const {
    return _impl->generation;
}

int64_t AudioDevice::RenderedFrames() const {
    return _impl->rendered;
}

int AudioDevice::LastPeak() const {
    return std::max(_impl->peak, _impl->PeakOf(_impl->lastFrames));
}

bool AudioDevice::SetCaptureFile(const std::filesystem::path& file) {
    Impl& d = *_impl;
    d.FinishCapture();
    if (file.empty()) return true;
    SF_INFO info{};
    info.samplerate = LoopbackRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    d.capture = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!d.capture) {
        Log::Error("cannot write the sound capture {}: {}", file.string(), sf_strerror(nullptr));
        return false;
    }
    return true;
}

void AudioDevice::SetPaused(bool paused) {
    Impl& d = *_impl;
    if (d.paused == paused) return;
    d.paused = paused;
    if (!d.device || d.mode != AudioDeviceMode::Speakers) return;
    if (!alcIsExtensionPresent(d.device, "ALC_SOFT_pause_device")) return;
    if (paused) {
        if (auto f =
                reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(d.device, "alcDevicePauseSOFT")))
            f(d.device);
    } else if (auto f = reinterpret_cast<LPALCDEVICERESUMESOFT>(
                   alcGetProcAddress(d.device, "alcDeviceResumeSOFT"))) {
        f(d.device);
    }
}

void AudioDevice::Tick(double realDelta) {
    Impl& d = *_impl;
    if (!d.context) return;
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
    alListenerf(AL_GAIN, AudioListener::Volume());
    const double now = Time::RealTime();
    for (AudioSource* s : AudioSource::All()) s->AudioUpdate(now);
    d.Render(realDelta);
}

}  // namespace vx
