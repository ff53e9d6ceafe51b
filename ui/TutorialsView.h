#pragma once
#include "platform/core/Ref.h"
#include "ui/BaseView.h"

namespace vx {
class CanvasGroup;
class PointerEventHub;
struct PointerEvent;
}  // namespace vx
class Protagonist;

/// The first race's tutorial overlay. Opened hidden when the race starts; the player's racer starts it at
/// its first pole pickup: half a second of real time later the game freezes until the finger goes down,
/// runs while it stays down and freezes again when it lifts. The end of the vault completes the tutorial.
class TutorialsView : public BaseView {
public:
    static constexpr const char* ClassName = "TutorialsView";
    /// Seconds of real time from the pickup to the freeze.
    static constexpr float EnterDelay = 0.5f;

    vx::Ref<Protagonist> player;     ///< the player's racer, given by StartTutorials
    bool start = false;              ///< the first press has gone to the racer as its tap
    vx::Ref<vx::CanvasGroup> group;  ///< the root's group alpha: shows and hides the whole overlay

    /// Takes the root's CanvasGroup (ContentError when missing) and hides the overlay; while hidden it lets
    /// taps through to the race's touch hub.
    void OnCreate() override;
    /// Called by the player's racer at its first pole pickup; freezes the game EnterDelay s (real time)
    /// later.
    void StartTutorials(Protagonist& player);
    /// Called at the end of the player's first vault: saves the tutorial as done, sets the time scale to 1
    /// and closes `view` (nullptr: none is open; the flag is saved all the same).
    static void EndTutorials(TutorialsView* view);

private:
    void EnterTutorial();
    void OnPress(const vx::PointerEvent& e, vx::PointerEventHub& hub);
    void OnRelease(const vx::PointerEvent& e, vx::PointerEventHub& hub);
    void Show(bool shown);
};
