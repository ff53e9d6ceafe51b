/*
 * Builds the UI root on demand and runs the screen-wide services attached to it. OnCreate
 * publishes the component through Inst, looks up the children by path and subscribes to the back
 * event and the race's finish signal. Windows opened by the header's templates are held in
 * viewList, which CloseAllWindow and RemoveView work on. ShowBlack chains two tweens on the
 * transition image and holds the time scale at 0 during the first.
 */
#include "ui/UIManager.h"

#include <algorithm>

#include "data/StaticUtils.h"
#include "platform/app/Window.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "race/GameStage.h"
#include "ui/FinishView.h"
#include "ui/PauseView.h"
#include "ui/WindowTransition.h"

UIManager* UIManager::GetInst(bool isOnDestroy) {
    // With isOnDestroy true the result may be null, so teardown code can ask for the manager
    // without building a new root, but must check what it gets.
    if (Inst || isOnDestroy) return Inst.Get();
    const vx::SceneObject& t = vx::AssetStore::Get().LoadTemplate("UI/Prefab/UIRoot");
    vx::SceneObject* o = vx::Engine::Get().Instantiate(t);
    if (UIManager* m = o->GetComponent<UIManager>()) Inst = m;
    if (!Inst) throw vx::ContentError("UI/Prefab/UIRoot has no UIManager");
    return Inst.Get();
}

void UIManager::OnCreate() {
    Inst = this;
    // Without this child windowRoot stays empty, and the header's window searches then return
    // nullptr.
    if (vx::Transform* w = GetTransform()->Find("#UpLayer/WindowRoot")) windowRoot = w;
    m_UICamera = LUtils::Find<vx::UiCamera>(GetTransform(), "UICamera");
    transitionImage = LUtils::Find<vx::Image>(GetTransform(), "#UpLayer/Transition");
    vx::Engine::Get().KeepAlive(Object());
    // Esc, a phone's back and the browser's back all arrive here.
    vx::Window::Get().OnBack.Add([] { PauseView::Back(); }, this);
    GameStage::PlayerFinished.Add([] { FinishView::Celebrate(); }, this);
}

void UIManager::OnAppPause(bool paused) {
    if (paused) PauseView::AppHidden();
}

void UIManager::AddTransition(vx::SceneObject* window) {
    if (!window->GetComponent<WindowTransition>()) window->AddComponent<WindowTransition>();
}

void UIManager::OnDestroyed() {
    // A second instance going away leaves the reference to the registered one intact.
    if (Inst.Get() == this) Inst = nullptr;
}

void UIManager::CloseAllWindow() {
    // Walks a copy, because a close can lead to RemoveView, which erases from viewList and would
    // invalidate the iterators. Entries whose window has gone meanwhile read as null and are
    // skipped.
    std::vector<vx::Ref<BaseView>> views = viewList;
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (*it) (*it)->Close();
}

void UIManager::RemoveView(BaseView* view) {
    // Also sweeps out references whose window no longer exists.
    std::erase_if(viewList, [view](const vx::Ref<BaseView>& v) { return !v || v.Get() == view; });
}

void UIManager::Localize(vx::SceneObject* window) {
    std::vector<vx::Text*> labels;
    window->GetComponentsInChildren(labels, true);
    for (vx::Text* label : labels) {
        const std::string& name = label->Object()->Name();
        // The whole name, "@" included, is passed on as the key.
        if (!name.empty() && name[0] == '@') StaticUtils::SetString(label, name);
    }
}

void UIManager::TraceWindow(const char* op, const std::string& className) {
    if (vx::Trace::Enabled()) vx::Trace::Emit("window", {{"op", op}, {"class", className}});
}

const vx::Material* UIManager::UIGrayMat() {
    if (!_UIGrayMat) _UIGrayMat = vx::Material::Load("Materials/UIGray");
    return _UIGrayMat.get();
}

void UIManager::ShowBlack(std::function<void()> call, std::function<void()> startCall,
                          std::function<void()> transEndCall) {
    vx::Image* image = transitionImage.Get();
    if (!image) throw vx::ContentError(Object()->Path() + ": no transition image (#UpLayer/Transition)");
    image->Object()->SetActive(true);
    vx::Time::SetTimeScale(0.f);
    vx::Ref<vx::Image> img(image);
    // Both fades need real time, since the game clock stands still here. Measured from the call:
    // black at 0.35 s, the fade-out starts at 0.55 s and ends at 0.8 s.
    vx::Tweens::Fade(image, 1.f, 0.35f)
        .SetRealTime()
        .OnComplete([img, call = std::move(call), startCall = std::move(startCall),
                     transEndCall = std::move(transEndCall)]() mutable {
            // Restored before `call`, so a time scale that `call` sets stays in force, and before
            // the image check, so the game resumes even if the image is gone; in that case the two
            // later actions do not run.
            vx::Time::SetTimeScale(1.f);
            if (call) call();
            vx::Image* i = img.Get();
            if (!i) return;
            vx::Tweens::Fade(i, 0.f, 0.25f)
                .SetRealTime()
                .SetDelay(0.2f)
                .OnStart([startCall] {
                    if (startCall) startCall();
                })
                .OnComplete([img, transEndCall] {
                    if (transEndCall) transEndCall();
                    if (vx::Image* j = img.Get()) j->Object()->SetActive(false);
                });
        });
}

VX_REGISTER_COMPONENT(UIManager, "UIManager", [](vx::FieldList<UIManager>& f) {
    f.Field("TouchEvent", &UIManager::TouchEvent)
        .Field("MainCnvas", &UIManager::MainCnvas)
        .Field("_bannerObj", &UIManager::_bannerObj);
});
