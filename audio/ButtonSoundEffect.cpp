/*
 * Turns a button type into a cue key and plays that cue through Voice from a handler hooked up
 * once, at the first frame.
 */
#include "audio/ButtonSoundEffect.h"

#include "audio/Voice.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

const char* ButtonSoundEffect::CueKey(ButtonType type) {
    switch (type) {
        case ButtonType::Use:
            return "Common:newbutton";
        case ButtonType::Coins:
            return "SFX:coins";
        case ButtonType::Nomal:
            break;
    }
    // Nomal ends up here, and so does a value outside the enum, so the key is never null.
    return "Common:button";
}

void ButtonSoundEffect::OnFirstFrame() {
    if (vx::Button* button = Object()->GetComponent<vx::Button>()) {
        button->onClick.Add(this, &ButtonSoundEffect::PlayClick);
        return;
    }
    if (vx::Toggle* toggle = Object()->GetComponent<vx::Toggle>())
        toggle->onValueChanged.Add(this, &ButtonSoundEffect::PlayChange);
}

void ButtonSoundEffect::PlayClick() {
    // The setting is read on each click, so switching it needs no new subscription.
    if (Voice::GetVoice()) Voice::PlaySoundEffect(CueKey(type));
}

void ButtonSoundEffect::PlayChange(bool /*isOn*/) {
    PlayClick();
}

VX_REGISTER_COMPONENT(ButtonSoundEffect, "ButtonSoundEffect",
                      [](vx::FieldList<ButtonSoundEffect>& f) { f.Field("type", &ButtonSoundEffect::type); });
