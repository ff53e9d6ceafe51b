/*
 * Freezes a running race behind a pause window and later sets time going again. The static calls
 * decide what to do from the windows the UI manager has open, and Back and AppHidden pause through
 * Open. Open stores the race's time scale in the window and sets it to 0; in this code only Resume
 * and GoHome set it again, so the window has to be left through one of them.
 */
#include "ui/PauseView.h"

#include <vector>

#include "audio/Voice.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "race/GameStage.h"
#include "ui/GameUIView.h"
#include "ui/HomeView.h"
#include "ui/SkinsView.h"
#include "ui/TutorialsView.h"
#include "ui/UIManager.h"

namespace {
PauseView* OpenPause() {
    UIManager* ui = UIManager::GetInst(true);
    return ui ? ui->GetOpenWindow<PauseView>(false) : nullptr;
}
// The home screen builds a stage too, so a stage alone does not prove a race: the race HUD must be
// open as well.
bool RaceRunning() {
    UIManager* ui = UIManager::GetInst(true);
    return ui && ui->GetOpenWindow<GameUIView>(false) && GameStage::curInst;
}
}  // namespace

PauseView* PauseView::Open() {
    // An open window is returned untouched. Going on would store the frozen scale 0 as the one to
    // resume with, and Resume would leave the race standing.
    if (PauseView* open = OpenPause()) return open;
    if (!RaceRunning()) return nullptr;
    const float scale = vx::Time::TimeScale();
    PauseView* view = UIManager::OpenWindow<PauseView>();
    view->resumeTimeScale = scale;
    vx::Time::SetTimeScale(0.f);
    return view;
}

bool PauseView::Back() {
    if (PauseView* open = OpenPause()) {
        open->Resume();
        return true;
    }
    if (RaceRunning()) return Open() != nullptr;
    UIManager* ui = UIManager::GetInst(true);
    if (SkinsView* shop = ui ? ui->GetOpenWindow<SkinsView>(false) : nullptr) {
        shop->Close();
        return true;
    }
    return false;
}

void PauseView::AppHidden() {
    if (RaceRunning()) Open();
}

void PauseView::OnCreate() {
    resumeBtn = Find<vx::Button>(GetTransform(), "Panel/ResumeBtn");
    homeBtn = Find<vx::Button>(GetTransform(), "Panel/HomeBtn");
    if (!resumeBtn || !homeBtn)
        throw vx::ContentError(Object()->Path() +
                               ": the pause window needs Panel/ResumeBtn and Panel/HomeBtn");
    resumeBtn->onClick.Add(this, &PauseView::Resume);
    homeBtn->onClick.Add(this, &PauseView::GoHome);
}

void PauseView::Resume() {
    // A second press while the window is being destroyed must not set the time scale again.
    if (Object()->DestroyPending()) return;
    // A tutorial that froze the race while the pause was open keeps it frozen until its press.
    float scale = resumeTimeScale;
    if (UIManager* ui = UIManager::GetInst(true))
        for (const auto& v : ui->viewList)
            if (auto* tut = dynamic_cast<TutorialsView*>(v.Get());
                tut && tut->group && tut->group->alpha > 0.f)
                scale = 0.f;
    vx::Time::SetTimeScale(scale);
    Close();
}

void PauseView::GoHome() {
    if (Object()->DestroyPending()) return;
    // The stored scale is not used here: it may be 0 from a tutorial, and the home screen would
    // start frozen.
    vx::Time::SetTimeScale(1.f);
    Close();
    UIManager* ui = UIManager::GetInst();
    ui->CloseOpenedWindow<GameUIView>();
    // A tutorial overlay of the race left behind would catch the next race's taps.
    const std::vector<vx::Ref<BaseView>> views = ui->viewList;
    // The loop walks a copy of the list, so closing a view cannot disturb it if that changes
    // viewList.
    for (const auto& v : views)
        if (v && dynamic_cast<TutorialsView*>(v.Get()) && !v->Object()->DestroyPending()) v->Close();
    Voice::StopBackgroundMusic();
    // The home screen builds the stage of the saved level again, replacing the race left.
    UIManager::OpenWindow<HomeView>();
}

VX_REGISTER_COMPONENT(PauseView, "PauseView");
