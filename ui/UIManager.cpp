#include "ui/UIManager.h"

#include <algorithm>

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/Button.h"

UIManager* UIManager::GetInst(bool isOnDestroy) {
    if (Inst || isOnDestroy) return Inst.Get();
    const vx::SceneObject& t = vx::AssetStore::Get().LoadTemplate("UI/Prefab/UIRoot");
    vx::SceneObject* o = vx::Engine::Get().Instantiate(t);
    if (UIManager* m = o->GetComponent<UIManager>()) Inst = m;
    if (!Inst) throw vx::ContentError("UI/Prefab/UIRoot has no UIManager");
    return Inst.Get();
}

void UIManager::OnCreate() {
    Inst = this;
    if (vx::Transform* w = GetTransform()->Find("#UpLayer/WindowRoot")) windowRoot = w;
    vx::Engine::Get().KeepAlive(Object());
}

void UIManager::OnDestroyed() {
    if (Inst.Get() == this) Inst = nullptr;
}

void UIManager::CloseAllWindow() {
    std::vector<vx::Ref<BaseView>> views = viewList;
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (*it) (*it)->Close();
}

void UIManager::RemoveView(BaseView* view) {
    std::erase_if(viewList, [view](const vx::Ref<BaseView>& v) { return !v || v.Get() == view; });
}

void UIManager::Localize(vx::SceneObject* /*window*/) {
    // Fixed texts of windows are localized once the text table is wired to the labels.
}

VX_REGISTER_COMPONENT(UIManager, "UIManager", [](vx::FieldList<UIManager>& f) { f.Field("TouchEvent", &UIManager::TouchEvent); });
