#include "audio/Sound3DController.h"

#include "audio/Voice.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"

void Sound3DController::OnCreate() {
    source = Object()->GetComponent<vx::AudioSource>();
    OnVoiceSettingChange(Voice::GetVoice());
    Voice::VoiceSettingChange.Add(this, &Sound3DController::OnVoiceSettingChange);
}

void Sound3DController::OnDestroyed() {
    Voice::VoiceSettingChange.Remove(this, &Sound3DController::OnVoiceSettingChange);
}

void Sound3DController::OnVoiceSettingChange(bool able) {
    // Without the boot object there is no sound player to follow, so the scene stays quiet.
    if (source) source->mute = !able || !boot;
}

VX_REGISTER_COMPONENT(Sound3DController, "Sound3DController");
