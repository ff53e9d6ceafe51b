#pragma once
#include "platform/core/Ref.h"
#include "ui/BaseView.h"

namespace vx {
class Button;
class Graphic;
class RectTransform;
class Toggle;
}  // namespace vx

/// The home screen between races: creates the current level's stage before its first frame, so the stage
/// shows behind it, and offers the start button, the skins button and a fold-out settings panel with the
/// music, sound-effect and vibration toggles. No race starts without a tap on the start button.
class HomeView : public BaseView {
public:
    static constexpr const char* ClassName = "HomeView";

    /// Opens and closes the settings panel; its picture is the panel's gear ("SettingBtns/setting").
    vx::Ref<vx::Toggle> settingBtn;
    /// Music, sound-effect and vibration settings ("Music", "Sound", "vibraton" in the button column).
    vx::Ref<vx::Toggle> musicBtn;
    vx::Ref<vx::Toggle> soundBtn;
    vx::Ref<vx::Toggle> vibBtn;
    /// The button column, sliding inside the panel's mask ("SettingBtns/btnMask/Btns").
    vx::Ref<vx::RectTransform> btnsTrans;
    /// Starts the race ("Btn_Start").
    vx::Ref<vx::Button> startBtn;
    /// Opens the skins shop ("SkinsBtn").
    vx::Ref<vx::Button> skinsBtn;
    /// The panel's background, grown and shrunk by the panel animation ("SettingBtns/bg").
    vx::Ref<vx::RectTransform> settingBg;
    /// Each settings toggle's off-mark ("OffMark" under it), shown exactly while the toggle is off.
    vx::Ref<vx::Graphic> musicOff;
    vx::Ref<vx::Graphic> soundOff;
    vx::Ref<vx::Graphic> vibOff;

    /// The start button: starts the stage's race, closes this screen and opens the race HUD.
    void StartGame();
    /// The skins button: the shop opens over this screen.
    void OpenSkins();
    /// Music toggle: off-mark, then the saved setting (the music follows at once).
    void SetMusic(bool able);
    /// Sound-effect toggle: off-mark, then the saved setting.
    void SetVoice(bool able);
    /// Vibration toggle: off-mark; switching it on vibrates the device once; then the saved setting.
    void SetBration(bool able);
    /// Settings toggle: slides the button column in or out, turns the gear, grows or shrinks the panel.
    void SettingAnim(bool open);

    void OnCreate() override;
    void OnFirstFrame() override;
};
