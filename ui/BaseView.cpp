#include "ui/BaseView.h"

#include "platform/core/Engine.h"
#include "ui/UIManager.h"

void BaseView::Close() {
    if (CloseCallBack) CloseCallBack();
    vx::Engine::Get().Destroy(Object());
}

void BaseView::DelayClose(float delayTime) {
    if (CloseCallBack) CloseCallBack();
    if (UIManager* m = UIManager::GetInst(true)) m->RemoveView(this);
    vx::Engine::Get().Destroy(Object(), delayTime);
}

void BaseView::OnDestroyed() {
    if (UIManager* m = UIManager::GetInst(true)) m->RemoveView(this);
}
