/*
 * Ends a window's life by two routes: Close leaves the manager's list through OnDestroyed, while
 * DelayClose leaves it at once and lets the object linger. Both run CloseCallBack before
 * destruction is requested.
 */
#include "ui/BaseView.h"

#include "platform/core/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "ui/UIManager.h"

void BaseView::Close() {
    UIManager::TraceWindow("close", TypeName());
    if (CloseCallBack) CloseCallBack();
    // Its objects go at the end of the frame; its look fades out over what comes next.
    vx::UiSystem::Get().FadeOut(GetTransform(), CloseFadeTime);
    vx::Engine::Get().Destroy(Object());
}

void BaseView::DelayClose(float delayTime) {
    UIManager::TraceWindow("close", TypeName());
    if (CloseCallBack) CloseCallBack();
    if (UIManager* m = UIManager::GetInst(true)) m->RemoveView(this);
    vx::Engine::Get().Destroy(Object(), delayTime);
}

void BaseView::OnDestroyed() {
    // After DelayClose this is the second removal of the same view, so RemoveView has to accept
    // one already gone from the list.
    if (UIManager* m = UIManager::GetInst(true)) m->RemoveView(this);
}

void BaseView::OpeniPhoneX() {
    const float ratio = static_cast<float>(vx::Screen::Height()) / static_cast<float>(vx::Screen::Width());
    if (ratio <= 2.1f) return;
    if (auto* rt = Object()->GetComponent<vx::RectTransform>()) rt->SetOffsetMax({0.f, -88.f});
}
