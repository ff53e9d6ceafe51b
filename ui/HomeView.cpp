#include "ui/HomeView.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "race/GameStage.h"
#include "ui/GameUIView.h"
#include "ui/UIManager.h"

void HomeView::OnFirstFrame() {
    if (auto* start = Find<vx::Button>(GetTransform(), "StartButton")) start->onClick.Add(this, &HomeView::OnStart);
    GameStage::Create();
}

void HomeView::OnStart() {
    GameStage* stage = GameStage::curInst.Get();
    if (!stage) return;
    stage->StartGame();
    UIManager::OpenWindow<GameUIView>();
    Close();
}

VX_REGISTER_COMPONENT(HomeView, "HomeView");
