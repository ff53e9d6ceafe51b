#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/Transform.h"

namespace vx {

/// A node of the scene: name, tag, layer, active flag, a transform and components. Objects are owned by
/// their parent (roots by the engine); hold a Ref<SceneObject> to keep a reference across frames.
class SceneObject : public Tracked {
public:
    /// A detached, active object with only its transform; make scene objects with Engine::CreateObject.
    explicit SceneObject(std::string name = "Object");
    /// Frees the children, then the components in reverse order (the transform last); no hooks run.
    ~SceneObject() override;

    /// Own name; paths and Find match it exactly.
    const std::string& Name() const { return _name; }
    /// Renames the object (no notification).
    void SetName(std::string name) { _name = std::move(name); }
    /// Tag, "Untagged" unless set.
    const std::string& Tag() const { return _tag; }
    /// Sets the tag that FindWithTag and contacts report.
    void SetTag(std::string tag) { _tag = std::move(tag); }
    /// True when the tag is exactly `tag`.
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    /// Layer 0..31.
    int Layer() const { return _layer; }
    /// Sets the layer, clamped to 0..31.
    void SetLayer(int layer);
    /// Own active flag, whatever the ancestors.
    bool ActiveSelf() const { return _activeSelf; }
    /// Active by itself and every ancestor active.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    /// Sets the own flag; OnEnable/OnDisable (and pending creation steps) of the affected components in the
    /// tree run inside this call when the object is in the scene.
    void SetActive(bool on);
    /// The object's transform; never null, lives as long as the object.
    Transform* GetTransform() const { return _transform; }
    /// "Root/Child/Leaf"; allocates, for logs and errors.
    std::string Path() const;
    /// True for objects that live in the scene (templates held by the asset store do not).
    bool InScene() const { return _inScene; }
    /// True once a Destroy without delay was asked for (the object goes at the end of the frame); a delayed
    /// Destroy leaves it false until the object goes.
    bool DestroyPending() const { return _destroyPending; }

    /// Adds a component the object owns; its creation step and OnEnable run inside this call when the object
    /// is in the scene and active in the hierarchy.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        c->_hooks = FrameHooksOf<T>();
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    /// Adds an already made component (asset loading), as AddComponent; returns it.
    Component* Attach(std::unique_ptr<Component> c);

    /// First component T not pending destruction, or nullptr (the transform counts).
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->_destroyPending) return t;
        return nullptr;
    }
    /// Appends every component T not pending destruction to `out`, in the order added.
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->_destroyPending) out.push_back(t);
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
    /// Appends every T of this object and its descendants to `out`, depth first; inactive objects (and
    /// everything below them) only when asked.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents(out);
        for (auto& ch : _children) ch->GetComponentsInChildren(out, includeInactive);
    }
    /// First T on this object or the nearest ancestor; inactive objects are skipped unless asked.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->_parent) {
            if (!includeInactive && !o->_activeInHierarchy) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    /// Every component, the transform first, those pending destruction included; owned by the object.
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    /// Parent object, or nullptr for a root (scene or detached).
    SceneObject* Parent() const { return _parent; }
    /// Children in sibling order, those pending destruction included; owned by this object.
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return _children; }
    /// First direct child with this name that is not pending destruction (inactive ones too), or nullptr.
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

/// Component T on the object at the "/"-separated child path below `parent` (inactive objects too), or
/// nullptr (also for a null `parent`).
template <class T>
T* FindComponent(const Transform* parent, std::string_view path) {
    if (!parent) return nullptr;
    Transform* t = parent->Find(path);
    return t ? t->Object()->GetComponent<T>() : nullptr;
}

/// Throws the ContentError "<parent's path>: no <path> for <what>": content lacks a part its user (`what`,
/// "the skins shop") cannot do without.
[[noreturn]] void ThrowMissingPart(const Transform* parent, std::string_view path, std::string_view what);

/// The transform at the "/"-separated child path below `parent` (inactive objects too); ThrowMissingPart
/// when there is none.
Transform* NeedChild(const Transform* parent, std::string_view path, std::string_view what);

/// Component T on the object at the child path below `parent`; ThrowMissingPart when there is none.
template <class T>
T* NeedComponent(const Transform* parent, std::string_view path, std::string_view what) {
    if (T* c = FindComponent<T>(parent, path)) return c;
    ThrowMissingPart(parent, path, what);
}

}  // namespace vx
