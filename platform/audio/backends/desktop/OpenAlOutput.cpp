#include <AL/alext.h>

#include <cstdlib>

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

std::unique_ptr<AudioOutput> WithContext(ALCdevice* device, const ALCint* attrs,
                                         LPALCRENDERSAMPLESSOFT render) {
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, attrs);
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

std::unique_ptr<AudioOutput> AudioOutput::OpenSpeakers() {
    return WithContext(alcOpenDevice(nullptr), nullptr, nullptr);
}

std::unique_ptr<AudioOutput> AudioOutput::OpenLoopback(int rate) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render) return nullptr;
    // Plain stereo, no head-related filtering: the same mix on every machine.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            rate,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            0};
    return WithContext(open(nullptr), attrs, render);
}

void AudioOutput::ClearCurrent() {
    alcMakeContextCurrent(nullptr);
}

}  // namespace vx
