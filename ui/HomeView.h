#pragma once
#include "platform/ui/PointerEventHub.h"
#include "ui/BaseView.h"

/// The home screen: creates the saved level's stage before its first frame; its start button starts the
/// race. Until the full home screen lands it holds only the start button ("StartButton").
class HomeView : public BaseView {
public:
    static constexpr const char* ClassName = "HomeView";
    void OnFirstFrame() override;
    /// The start button: starts the race, opens the HUD, closes this screen.
    void OnStart();
    /// A tap anywhere on the screen also starts the race (there is no other button yet).
    void OnTap(const vx::PointerEvent& e, vx::PointerEventHub& hub);
};
