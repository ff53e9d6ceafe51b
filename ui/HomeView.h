#pragma once
#include "ui/BaseView.h"

/// The home screen: creates the saved level's stage before its first frame; its start button starts the
/// race. Until the full home screen lands it holds only the start button ("StartButton").
class HomeView : public BaseView {
public:
    static constexpr const char* ClassName = "HomeView";
    void OnFirstFrame() override;
    /// The start button: starts the race, opens the HUD, closes this screen.
    void OnStart();
};
