#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/Trace.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/PointerEventHub.h"
#include "platform/ui/UiCamera.h"
#include "ui/BaseView.h"

namespace vx {
class Material;
}

/// The window manager on the UI root: opens windows by class from "UI/Prefab/<class>" (localizing their
/// "@" labels), finds and closes them, and holds what screens share: the UI camera, the full-screen touch
/// hub through which the race receives taps, the fade through black, the gray material and the banner
/// area. Window classes name their template with a static `ClassName`. Opens and closes are traced.
class UIManager : public vx::Component {
public:
    /// The single instance, set when the component is created; none once it is destroyed.
    static inline vx::Ref<UIManager> Inst;
    /// The camera that renders the UI (the child "UICamera").
    vx::Ref<vx::UiCamera> m_UICamera;
    /// Parent of all windows ("#UpLayer/WindowRoot").
    vx::Ref<vx::Transform> windowRoot;
    /// Windows opened through the manager and not yet destroyed, in opening order.
    std::vector<vx::Ref<BaseView>> viewList;
    /// Full-screen pointer-event hub (assigned in the UI root's template).
    vx::Ref<vx::PointerEventHub> TouchEvent;
    /// The UI root's main canvas (assigned in the template).
    vx::Ref<vx::Canvas> MainCnvas;
    /// Full-screen image of the fade through black ("#UpLayer/Transition").
    vx::Ref<vx::Image> transitionImage;
    /// The banner area (assigned in the template); hidden when ads are off.
    vx::Ref<vx::SceneObject> _bannerObj;

    /// The instance; creates the UI root from its template when none exists, unless `isOnDestroy`.
    static UIManager* GetInst(bool isOnDestroy = false);

    /// Opens a new window of class T under `parent` (nullptr: the window root).
    template <class T>
    static T* OpenWindow(vx::Transform* parent = nullptr, const std::vector<std::string>& args = {}) {
        UIManager* m = GetInst();
        if (!parent) parent = m->windowRoot.Get();
        const vx::SceneObject& t =
            vx::AssetStore::Get().LoadTemplate(std::string("UI/Prefab/") + T::ClassName);
        vx::SceneObject* o = vx::Engine::Get().Instantiate(t, parent);
        AddTransition(o);
        m->Localize(o);
        T* view = o->GetComponent<T>();
        if (!view) throw vx::ContentError(o->Path() + ": window template has no " + T::ClassName);
        m->viewList.emplace_back(view);
        TraceWindow("open", T::ClassName);
        view->Init(args);
        return view;
    }
    /// First open window of exactly class T; opens one when asked; else an active T placed directly
    /// under the window root by the scene content.
    template <class T>
    T* GetOpenWindow(bool canOpenNew = false) {
        for (auto& v : viewList)
            if (BaseView* view = v.Get(); view && typeid(*view) == typeid(T)) return static_cast<T*>(view);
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
            BaseView* view = v.Get();
            if (!view || typeid(*view) != typeid(T)) continue;
            view->Close();
            return true;
        }
        return false;
    }
    /// Closes every window of viewList, newest first.
    void CloseAllWindow();
    /// Takes `view` out of viewList (a destroyed or delay-closed window).
    void RemoveView(BaseView* view);
    /// The shared gray material ("Materials/UIGray"), loaded on first use and kept for the run; graphics
    /// gray out with it and go back with none.
    static const vx::Material* UIGrayMat();
    /// Fade through black on real time: the game pauses (time scale 0) while the screen goes black in
    /// 0.35 s, then `call` runs and play resumes; after 0.2 s the black fades out in 0.25 s, `startCall`
    /// as it starts and `transEndCall` when it ends. Each action may be empty.
    void ShowBlack(std::function<void()> call = {}, std::function<void()> startCall = {},
                   std::function<void()> transEndCall = {});
    /// Writes a `window` trace event (op "open" or "close").
    static void TraceWindow(const char* op, const std::string& className);

    void OnCreate() override;
    void OnDestroyed() override;
    /// Leaving the app (or hiding the page) pauses a running race.
    void OnAppPause(bool paused) override;

private:
    /// Gives a newly opened window its way on screen: a fade, unless its template chose one.
    static void AddTransition(vx::SceneObject* window);
    /// Puts the table text into every label of the window whose name starts with "@", inactive ones too.
    void Localize(vx::SceneObject* window);
    static inline std::shared_ptr<vx::Material> _UIGrayMat;
};
