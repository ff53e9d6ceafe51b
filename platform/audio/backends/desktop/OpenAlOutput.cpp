#include <AL/alext.h>
#include <dlfcn.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/audio/Al.h"
#include "platform/audio/AudioOutput.h"

namespace vx {
namespace {

// OpenAL Soft: the speakers through the system's sound server, the loopback device through its
// ALC_SOFT_loopback extension.
class OpenAlOutput final : public AudioOutput {
public:
    OpenAlOutput(ALCdevice* device, ALCcontext* context, LPALCRENDERSAMPLESSOFT render)
        : _device(device), _context(context), _render(render) {}
    ~OpenAlOutput() override {
        alcDestroyContext(_context);
        alcCloseDevice(_device);
    }
    void MakeCurrent() override { alcMakeContextCurrent(_context); }
    void Render(float* stereo, int frames) override {
        if (_render) _render(_device, stereo, frames);
    }
    void SetPaused(bool paused) override {
        if (!alcIsExtensionPresent(_device, "ALC_SOFT_pause_device")) return;
        if (paused) {
            if (auto f =
                    reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(_device, "alcDevicePauseSOFT")))
                f(_device);
        } else if (auto f = reinterpret_cast<LPALCDEVICERESUMESOFT>(
                       alcGetProcAddress(_device, "alcDeviceResumeSOFT"))) {
            f(_device);
        }
    }

private:
    ALCdevice* _device;
    ALCcontext* _context;
    LPALCRENDERSAMPLESSOFT _render;
};

// `attrs` (without its closing 0) and the library's output limiter asked on or off where the device offers
// the choice (ALC_SOFT_output_limiter); a device without it is asked nothing.
std::vector<ALCint> WithLimiter(ALCdevice* device, std::vector<ALCint> attrs, bool limiter) {
    if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter")) {
        attrs.push_back(ALC_OUTPUT_LIMITER_SOFT);
        attrs.push_back(limiter ? ALC_TRUE : ALC_FALSE);
    }
    attrs.push_back(0);
    return attrs;
}

std::unique_ptr<AudioOutput> WithContext(ALCdevice* device, std::vector<ALCint> attrs, bool limiter,
                                         LPALCRENDERSAMPLESSOFT render) {
    if (!device) return nullptr;
    const std::vector<ALCint> all = WithLimiter(device, std::move(attrs), limiter);
    ALCcontext* context = alcCreateContext(device, all.data());
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlOutput>(device, context, render);
}

}  // namespace

void AudioOutput::BeforeLoopback() {
    // A mix on the clock plays through no output: unless the player's setting names one, the library
    // is told not to probe the system's sound servers (loading and probing them cost 3 ms of a headless
    // run's start). Read once, when the library starts; set here on the game thread, as the
    // environment may not change while another thread reads it.
    setenv("ALSOFT_DRIVERS", "null", 0);
}

namespace {
// The sound card library's own error lines go nowhere: the game says in one line what failed.
void SilentCardError(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void AudioOutput::BeforeSpeakers() {
    // The audio library's log stays quiet unless the player's setting asks for it.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // The sound card library is loaded by the audio library as it probes its outputs; loaded here first
    // (the same copy), it is told to keep its error lines to itself. Never unloaded.
    static const bool s_quiet = [] {
        void* lib = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!lib) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        auto set = reinterpret_cast<SetHandler>(::dlsym(lib, "snd_lib_error_set_handler"));
        return set && set(&SilentCardError) == 0;
    }();
    (void)s_quiet;
}

std::unique_ptr<AudioOutput> AudioOutput::OpenSpeakers() {
    // The library's limiter keeps the speakers' mix from clipping; where it has none the clips' headroom
    // is all there is.
    return WithContext(alcOpenDevice(nullptr), {}, true, nullptr);
}

std::unique_ptr<AudioOutput> AudioOutput::OpenLoopback(int rate) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render) return nullptr;
    // Plain stereo, no head-related filtering: the same mix on every machine. The loopback mix passes the
    // audio device's own limiter (exact, with a ceiling under full scale), so the library's stays off.
    return WithContext(open(nullptr),
                       {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                        ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE},
                       false, render);
}

void AudioOutput::ClearCurrent() {
    alcMakeContextCurrent(nullptr);
}

}  // namespace vx
