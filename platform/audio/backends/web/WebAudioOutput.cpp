// The browser's sound: emscripten's OpenAL over Web Audio. The page's audio starts with the player's first
// touch (the browser holds an audio context until then; the library resumes it on that touch), and
// nothing fails before it. That OpenAL has no loopback device: a run on the virtual clock in the page
// (its benchmark) runs silent, with one warning from the audio device.
#include <AL/al.h>
#include <AL/alc.h>

#include "platform/audio/AudioOutput.h"

extern "C" {
// The pause extension as this OpenAL names it.
void emscripten_alcDevicePauseSOFT(ALCdevice* device);
void emscripten_alcDeviceResumeSOFT(ALCdevice* device);
}

namespace vx {
namespace {

class WebAudioOutput final : public AudioOutput {
public:
    WebAudioOutput(ALCdevice* device, ALCcontext* context) : _device(device), _context(context) {}
    ~WebAudioOutput() override {
        alcDestroyContext(_context);
        alcCloseDevice(_device);
    }
    void MakeCurrent() override { alcMakeContextCurrent(_context); }
    void Render(float*, int) override {}  // never a loopback device
    void SetPaused(bool paused) override {
        if (paused)
            emscripten_alcDevicePauseSOFT(_device);
        else
            emscripten_alcDeviceResumeSOFT(_device);
    }

private:
    ALCdevice* _device;
    ALCcontext* _context;
};

}  // namespace

void AudioOutput::BeforeLoopback() {}

void AudioOutput::BeforeSpeakers() {}  // the browser prints nothing of its own

std::unique_ptr<AudioOutput> AudioOutput::OpenSpeakers() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<WebAudioOutput>(device, context);
}

std::unique_ptr<AudioOutput> AudioOutput::OpenLoopback(int) {
    return nullptr;
}

void AudioOutput::ClearCurrent() {
    alcMakeContextCurrent(nullptr);
}

}  // namespace vx
