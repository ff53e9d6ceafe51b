#include "platform/audio/AudioListener.h"

#include <algorithm>

#include "platform/assets/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(AudioListener, "AudioListener", [](FieldList<AudioListener>&) {});

namespace {
float s_volume = 1.f;
}  // namespace

float AudioListener::Volume() {
    return s_volume;
}

void AudioListener::SetVolume(float volume) {
    s_volume = std::clamp(volume, 0.f, 1.f);
}

AudioListener* AudioListener::Main() {
    auto all = Listed();
    return all.empty() ? nullptr : all.front();
}

}  // namespace vx
