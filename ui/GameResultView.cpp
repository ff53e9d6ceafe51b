#include "ui/GameResultView.h"

#include "platform/assets/ComponentRegistry.h"
#include "ui/HomeView.h"
#include "ui/UIManager.h"

void GameResultView::OnFirstFrame() {
    Close();
    UIManager::OpenWindow<HomeView>();
}

VX_REGISTER_COMPONENT(GameResultView, "GameResultView");
