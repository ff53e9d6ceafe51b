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

void UIManager::OnEnable() {
    _inputId = vx::Input::Get().OnPointer.Add([this](const vx::PointerEvent& e) { Route(e); }, this);
}

void UIManager::OnDisable() { vx::Input::Get().OnPointer.Remove(_inputId); }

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

void UIManager::Route(const vx::PointerEvent& e) {
    if (!e.target.empty()) {
        // A click aimed at a button by its path under the UI root ("UI/Home/Start").
        // The path may start with "UI/" or with the UI root's own name.
        std::string_view path = e.target;
        const std::string rootPrefix = Object()->Name() + "/";
        if (path.starts_with(rootPrefix))
            path.remove_prefix(rootPrefix.size());
        else if (path.starts_with("UI/"))
            path.remove_prefix(3);
        vx::Transform* t = GetTransform()->Find(path);
        vx::Button* b = t ? t->Object()->GetComponent<vx::Button>() : nullptr;
        if (!b || !t->Object()->ActiveInHierarchy()) {
            vx::Log::Warn("click on {}: no active button there", e.target);
            return;
        }
        if (e.type == vx::PointerType::Click) b->Click();
        return;
    }
    if (TouchEvent) TouchEvent->Deliver(e);
}

VX_REGISTER_COMPONENT(UIManager, "UIManager", [](vx::FieldList<UIManager>& f) { f.Field("TouchEvent", &UIManager::TouchEvent); });
