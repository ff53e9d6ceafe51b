#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace vx {

/// A node of the scene: name, tag, layer, active flag, a transform and components. Objects are owned by
/// their parent (roots by the engine); hold a Ref<SceneObject> to keep a reference across frames.
class SceneObject : public Tracked {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    /// Layer 0..31.
    int Layer() const { return _layer; }
    void SetLayer(int layer);
    bool ActiveSelf() const { return _activeSelf; }
    /// Active by itself and every ancestor active.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool on);
    Transform* GetTransform() const { return _transform; }
    /// "Root/Child/Leaf", for logs.
    std::string Path() const;
    /// True for objects that live in the scene (templates held by the asset store do not).
    bool InScene() const { return _inScene; }
    /// True once Destroy was asked for (the object goes at the end of the frame).
    bool DestroyPending() const { return _destroyPending; }

    /// Adds a component; its creation step runs inside this call when the object is active.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    /// Adds an already made component (asset loading).
    Component* Attach(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyPending) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyPending) out.push_back(t);
    }
    /// First T on this object or a descendant, depth first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& ch : _children)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents(out);
        for (auto& ch : _children) ch->GetComponentsInChildren(out, includeInactive);
    }
    /// First T on this object or an ancestor.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->_parent) {
            if (!includeInactive && !o->_activeInHierarchy) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    /// Every component, the transform first.
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    SceneObject* Parent() const { return _parent; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return _children; }
    /// Direct child by name, or nullptr.
    SceneObject* Child(std::string_view name) const;

private:
    friend class Engine;
    friend class Transform;
    void UpdateActive(bool parentActive);

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _inScene = false;
    bool _destroyPending = false;
    bool _keepAlive = false;
    SceneObject* _parent = nullptr;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<SceneObject>> _children;
};

template <class T>
T* Component::GetComponent() const {
    return _object ? _object->GetComponent<T>() : nullptr;
}

/// Component T on the object at the "/"-separated child path below `parent`, or nullptr (also for a null
/// `parent`).
template <class T>
T* FindComponent(const Transform* parent, std::string_view path) {
    if (!parent) return nullptr;
    Transform* t = parent->Find(path);
    return t ? t->Object()->GetComponent<T>() : nullptr;
}

}  // namespace vx
