#pragma once
#include "platform/core/Component.h"

/// Which click cue a button plays.
enum class ButtonType {
    Nomal = 0,  ///< "Common:button"
    Use = 1,    ///< "Common:newbutton"
    Coins = 2   ///< "SFX:coins"
};

/// Click sound of a button or toggle: before its first frame it subscribes to the click of the button on
/// its own object, or else to the value change of its toggle, and plays the cue of its `type` on each one
/// while sound effects are on. On an object with neither it does nothing.
class ButtonSoundEffect : public vx::Component {
public:
    /// The cue to play; set in the window template.
    ButtonType type = ButtonType::Nomal;

    /// Cue key of a button type.
    static const char* CueKey(ButtonType type);

    void OnFirstFrame() override;

private:
    void PlayClick();
    void PlayChange(bool isOn);
};
