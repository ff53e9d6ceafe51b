#include "ui/TutorialsView.h"

#include "data/StaticUtils.h"
#include "data/UserData.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEventHub.h"
#include "race/Protagonist.h"

void TutorialsView::OnCreate() {
    group = GetComponent<vx::CanvasGroup>();
    if (!group) throw vx::ContentError(Object()->Path() + ": the tutorial overlay has no CanvasGroup");
    group->alpha = 0.f;
    // Hidden, it must not catch the taps the racer takes from the race's touch hub.
    group->blocksRaycasts = false;
}

void TutorialsView::StartTutorials(Protagonist& p) {
    player = &p;
    // Real time: the overlay itself stops game time right after.
    StaticUtils::DelayToDo(
        this, EnterDelay, [this] { EnterTutorial(); }, true);
}

void TutorialsView::EnterTutorial() {
    auto* hub = GetComponent<vx::PointerEventHub>();
    if (!hub) throw vx::ContentError(Object()->Path() + ": the tutorial overlay has no PointerEventHub");
    vx::Time::SetTimeScale(0.f);
    Show(true);
    // From here to the end the overlay takes every press and release, shown or not.
    if (vx::CanvasGroup* g = group.Get()) g->blocksRaycasts = true;
    hub->onPress.Add(this, &TutorialsView::OnPress);
    hub->onRelease.Add(this, &TutorialsView::OnRelease);
}

void TutorialsView::OnPress(const vx::PointerEvent& e, vx::PointerEventHub& hub) {
    if (!start) {
        if (Protagonist* p = player.Get()) p->OnPointerClick(e, hub);  // in the pole run: the vault
        start = true;
    }
    vx::Time::SetTimeScale(1.f);
    Show(false);
}

void TutorialsView::OnRelease(const vx::PointerEvent&, vx::PointerEventHub&) {
    vx::Time::SetTimeScale(0.f);
    Show(true);
}

void TutorialsView::Show(bool shown) {
    if (vx::CanvasGroup* g = group.Get()) g->alpha = shown ? 1.f : 0.f;
}

void TutorialsView::EndTutorials(TutorialsView* view) {
    UserData::Tutorials(true);
    vx::Time::SetTimeScale(1.f);
    if (view) view->Close();
}

VX_REGISTER_COMPONENT(TutorialsView, "TutorialsView");
