#pragma once
#include <string>
#include <vector>

#include "platform/app/Input.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEventHub.h"
#include "ui/BaseView.h"

/// The window manager on the UI root: opens windows by class from "UI/Prefab/<class>", finds and closes
/// them, and owns the full-screen touch hub through which the race receives taps. Window classes name
/// their template with a static `ClassName`.
class UIManager : public vx::Component {
public:
    /// The single instance, set when the component is created; none once it is destroyed.
    static inline vx::Ref<UIManager> Inst;
    /// Full-screen pointer-event hub (assigned in the UI root's template).
    vx::Ref<vx::PointerEventHub> TouchEvent;
    /// Parent of all windows ("#UpLayer/WindowRoot").
    vx::Ref<vx::Transform> windowRoot;
    /// Windows opened through the manager and not yet destroyed, in opening order.
    std::vector<vx::Ref<BaseView>> viewList;

    /// The instance; creates the UI root from its template when none exists, unless `isOnDestroy`.
    static UIManager* GetInst(bool isOnDestroy = false);

    /// Opens a new window of class T under `parent` (nullptr: the window root).
    template <class T>
    static T* OpenWindow(vx::Transform* parent = nullptr, const std::vector<std::string>& args = {}) {
        UIManager* m = GetInst();
        if (!parent) parent = m->windowRoot.Get();
        const vx::SceneObject& t = vx::AssetStore::Get().LoadTemplate(std::string("UI/Prefab/") + T::ClassName);
        vx::SceneObject* o = vx::Engine::Get().Instantiate(t, parent);
        m->Localize(o);
        T* view = o->GetComponent<T>();
        if (!view) throw vx::ContentError(o->Path() + ": window template has no " + T::ClassName);
        m->viewList.emplace_back(view);
        view->Init(args);
        return view;
    }
    /// First open window of exactly class T; opens one when asked; else an active T placed directly
    /// under the window root by the scene content.
    template <class T>
    T* GetOpenWindow(bool canOpenNew = false) {
        for (auto& v : viewList)
            if (v && typeid(*v.Get()) == typeid(T)) return static_cast<T*>(v.Get());
        if (canOpenNew) return OpenWindow<T>();
        if (!windowRoot) return nullptr;
        for (int i = 0; i < windowRoot->ChildCount(); ++i) {
            vx::SceneObject* c = windowRoot->GetChild(i)->Object();
            if (!c->ActiveInHierarchy()) continue;
            if (auto* v = dynamic_cast<T*>(c->GetComponent<BaseView>())) return v;
        }
        return nullptr;
    }
    /// Last active window that is a T in a depth-first walk of the window root; never opens one.
    template <class T>
    T* FindWindow(bool /*canOpenNew*/ = false) {
        if (!windowRoot) return nullptr;
        std::vector<BaseView*> all;
        windowRoot->Object()->GetComponentsInChildren(all);
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (auto* v = dynamic_cast<T*>(*it)) return v;
        return nullptr;
    }
    /// Closes the first open window of exactly class T; false when there is none.
    template <class T>
    bool CloseOpenedWindow() {
        for (auto& v : viewList) {
            if (!v || typeid(*v.Get()) != typeid(T)) continue;
            v->Close();
            return true;
        }
        return false;
    }
    /// Closes every window of viewList, newest first.
    void CloseAllWindow();
    void RemoveView(BaseView* view);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;

private:
    void Localize(vx::SceneObject* window);
    void Route(const vx::PointerEvent& e);
    int _inputId = 0;
};
