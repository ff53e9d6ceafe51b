#include "ui/GiftView.h"

#include "platform/assets/ComponentRegistry.h"
#include "ui/GameResultView.h"
#include "ui/UIManager.h"

void GiftView::OnFirstFrame() {
    Close();
    UIManager::OpenWindow<GameResultView>();
}

VX_REGISTER_COMPONENT(GiftView, "GiftView");
