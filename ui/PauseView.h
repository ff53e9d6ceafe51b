#pragma once
#include "platform/core/Ref.h"
#include "ui/BaseView.h"

namespace vx {
class Button;
}

/// The pause window of a race: the game is frozen (time scale 0) while it is open; "RESUME" closes it and
/// gives back the time scale the race had, "HOME" leaves the race for the home screen of the same level
/// (the race counts for nothing: no finish, no level advanced). Opened by back (Esc, a phone's or the
/// browser's back), the HUD's pause button and the app losing focus or being hidden, only while a race
/// runs; back while it is open resumes.
class PauseView : public BaseView {
public:
    static constexpr const char* ClassName = "PauseView";

    vx::Ref<vx::Button> resumeBtn;  ///< "Panel/ResumeBtn"
    vx::Ref<vx::Button> homeBtn;    ///< "Panel/HomeBtn"
    /// The time scale when the window opened, given back on resume (the tutorial may have frozen it).
    float resumeTimeScale = 1.f;

    /// Opens the pause window when a race runs (the race HUD is open) and none is open yet; returns the
    /// open pause window, or none when there is no race.
    static PauseView* Open();
    /// Back pressed: resumes when paused, pauses a running race, closes the skins screen; nothing on the
    /// home screen or elsewhere. True when it did something.
    static bool Back();
    /// The app went to the background or the page was hidden: a running race pauses.
    static void AppHidden();

    /// Closes the window and gives back the race's time scale (0 when the tutorial's overlay froze the race
    /// meanwhile).
    void Resume();
    /// Leaves the race for a new home screen of the same level; the game runs again.
    void GoHome();

    void OnCreate() override;
};
