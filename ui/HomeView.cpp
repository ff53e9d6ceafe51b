#include "ui/HomeView.h"

#include "data/StaticUtils.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "race/GameStage.h"
#include "ui/GameUIView.h"
#include "ui/UIManager.h"

void HomeView::OnFirstFrame() {
    if (auto* start = Find<vx::Button>(GetTransform(), "StartButton"))
        start->onClick.Add(this, &HomeView::OnStart);
    if (UIManager* ui = UIManager::GetInst(); ui->TouchEvent)
        ui->TouchEvent->onClick.Add(this, &HomeView::OnTap);
    GameStage::Create();
}

void HomeView::OnTap(const vx::PointerEvent&, vx::PointerEventHub&) {
    // After this frame's handlers: the tap that starts the race is not also the racer's first jump.
    StaticUtils::DelayEndOfFrame(this, [this] { OnStart(); });
}

void HomeView::OnStart() {
    GameStage* stage = GameStage::curInst.Get();
    // Only once the stage has its racers, and only once.
    if (!stage || stage->pList.empty() || Object()->DestroyPending()) return;
    stage->StartGame();
    UIManager::OpenWindow<GameUIView>();
    Close();
}

VX_REGISTER_COMPONENT(HomeView, "HomeView");
