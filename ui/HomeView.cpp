/*
 * Connects the home screen's widgets to the saved settings, the stage and the screens that follow.
 * OnCreate finds the widgets and loads the toggles before attaching their handlers, and
 * OnFirstFrame creates the stage that StartGame later checks for racers. A settings tap goes
 * through its handler to the off-mark and to Voice, while the gear toggle only starts tweens.
 */
#include "ui/HomeView.h"

#include <string>

#include "audio/Voice.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/SceneObject.h"
#include "platform/sdk/VibrationBridge.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "race/GameStage.h"
#include "ui/GameUIView.h"
#include "ui/SkinsView.h"
#include "ui/TitleView.h"
#include "ui/UIManager.h"

namespace {
constexpr const char* s_column = "SettingBtns/btnMask/Btns";
// The panel in its own units: the gear is 62 across, the open column adds 248 below it.
constexpr float s_columnHiddenY = 250.f;
constexpr float s_panelWidth = 62.f;
constexpr float s_panelClosed = 62.f;
constexpr float s_panelOpen = 310.f;
// Shared by the column's slide and the background's resize, so the two move in step.
constexpr float s_slideTime = 0.2f;
constexpr float s_gearTurnTime = 0.6f;

template <class T>
T* Bind(const vx::Transform* parent, const std::string& path) {
    // Throws instead of returning null, so the handlers can use the bound widgets without testing
    // them.
    T* c = BaseView::Find<T>(parent, path);
    if (!c) throw vx::ContentError(parent->Object()->Path() + ": no widget at \"" + path + "\"");
    return c;
}

void ShowOff(vx::Graphic* offMark, bool on) {
    if (offMark) offMark->Object()->SetActive(!on);
}
}  // namespace

void HomeView::OnCreate() {
    OpeniPhoneX();
    const vx::Transform* t = GetTransform();
    const std::string column = std::string(s_column) + "/";
    settingBtn = Bind<vx::Toggle>(t, "SettingBtns/setting");
    musicBtn = Bind<vx::Toggle>(t, column + "Music");
    soundBtn = Bind<vx::Toggle>(t, column + "Sound");
    // The path has to match the widget's name in the layout letter for letter; changed here alone,
    // Bind would throw.
    vibBtn = Bind<vx::Toggle>(t, column + "vibraton");
    btnsTrans = Bind<vx::RectTransform>(t, s_column);
    startBtn = Bind<vx::Button>(t, "Btn_Start");
    skinsBtn = Bind<vx::Button>(t, "SkinsBtn");
    settingBg = Bind<vx::RectTransform>(t, "SettingBtns/bg");
    // The three marks share one name, so each is looked up from its own toggle.
    musicOff = Bind<vx::Graphic>(musicBtn->GetTransform(), "OffMark");
    soundOff = Bind<vx::Graphic>(soundBtn->GetTransform(), "OffMark");
    vibOff = Bind<vx::Graphic>(vibBtn->GetTransform(), "OffMark");

    // No saved state is loaded for the gear, so the panel starts as the layout has it.
    settingBtn->onValueChanged.Add(this, &HomeView::SettingAnim);

    // The saved settings go in before the handlers, so setting up writes nothing.
    const bool music = Voice::GetMusic(), voice = Voice::GetVoice(), vibration = Voice::GetVibration();
    musicBtn->SetIsOn(music, false);
    soundBtn->SetIsOn(voice, false);
    vibBtn->SetIsOn(vibration, false);
    // The handlers that normally switch the marks have not run, so they are set by hand here.
    ShowOff(musicOff.Get(), music);
    ShowOff(soundOff.Get(), voice);
    ShowOff(vibOff.Get(), vibration);

    musicBtn->onValueChanged.Add(this, &HomeView::SetMusic);
    soundBtn->onValueChanged.Add(this, &HomeView::SetVoice);
    vibBtn->onValueChanged.Add(this, &HomeView::SetBration);
    startBtn->onClick.Add(this, &HomeView::StartGame);
    skinsBtn->onClick.Add(this, &HomeView::OpenSkins);
}

void HomeView::OnFirstFrame() {
    GameStage::Create();
    if (TitleView* title = TitleView::inst.Get()) title->SetKeyTrans(false);
}

void HomeView::StartGame() {
    GameStage* stage = GameStage::curInst.Get();
    // Only once the stage has its racers, and only once.
    if (!stage || stage->pList.empty() || Object()->DestroyPending()) return;
    // The race starts before the HUD opens, so the HUD finds it already under way.
    stage->StartGame();
    Close();
    UIManager::OpenWindow<GameUIView>();
}

void HomeView::OpenSkins() {
    // One shop at a time; this screen stays open under it.
    UIManager* ui = UIManager::GetInst();
    // A shop already waiting to be destroyed does not count as open, so a tap right after closing
    // it can open a new one.
    if (SkinsView* open = ui->GetOpenWindow<SkinsView>(false); open && !open->Object()->DestroyPending())
        return;
    UIManager::OpenWindow<SkinsView>();
}

void HomeView::SetMusic(bool able) {
    ShowOff(musicOff.Get(), able);
    Voice::SetMusic(able, true);
}

void HomeView::SetVoice(bool able) {
    ShowOff(soundOff.Get(), able);
    Voice::SetVoice(able);
}

void HomeView::SetBration(bool able) {
    ShowOff(vibOff.Get(), able);
    // Loading a saved "on" in OnCreate does not come through here, so opening the screen does not
    // vibrate the device.
    if (able) vx::VibrationBridge::DeviceVibrate();
    Voice::SetVibration(able);
}

void HomeView::SettingAnim(bool open) {
    // Each change starts from where the last one left things; earlier tweens run on.
    vx::Tweens::AnchorPos(btnsTrans.Get(), {0.f, open ? 0.f : s_columnHiddenY}, s_slideTime)
        .SetEase(vx::Ease::Linear);
    // Both turns are relative and a full circle, in opposite directions, so an undisturbed turn
    // leaves the gear at the angle it started from.
    vx::Transform* gear = settingBtn->GetTransform();
    if (open)
        vx::Tweens::Rotate(gear, {0.f, 0.f, 360.f}, s_gearTurnTime, vx::RotateMode::AddWorld);
    else
        vx::Tweens::LocalRotate(gear, {0.f, 0.f, -360.f}, s_gearTurnTime, vx::RotateMode::AddLocal);
    // Halfway through opening from rest, at 0.1 s, the background is 186 high (between 62 and 310)
    // and the column is at 125 (between 250 and 0).
    vx::Tweens::Size(settingBg.Get(), {s_panelWidth, open ? s_panelOpen : s_panelClosed}, s_slideTime)
        .SetEase(vx::Ease::Linear);
}

VX_REGISTER_COMPONENT(HomeView, "HomeView");
