/*
 * Builds and tears down scene nodes, keeps the cached active state of a tree in step with its
 * flags, and resolves named parts. An object owns its children and components, with the transform
 * as the first component. Changes to active flags, enabled flags and components update local state
 * first and are then reported to the engine, but only for objects in the scene, so detached trees
 * change silently.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"

namespace vx {

SceneObject::SceneObject(std::string name) : _name(std::move(name)) {
    auto t = std::make_unique<vx::Transform>();
    t->_object = this;
    t->_created = true;
    t->_hooks = FrameHooksOf<vx::Transform>();
    _transform = t.get();
    _components.push_back(std::move(t));
}

SceneObject::~SceneObject() {
    // Handles to this object read as none before any child or component is torn down, so their
    // destructors cannot reach a half-freed owner through a Ref.
    MarkDead();
    // Children first, then components in reverse order; the transform goes last.
    _children.clear();
    while (!_components.empty()) _components.pop_back();
}

void SceneObject::SetLayer(int layer) {
    _layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

void SceneObject::SetActive(bool on) {
    if (_activeSelf == on) return;
    _activeSelf = on;
    // Taken before the refresh: switching on a child under an inactive parent leaves the hierarchy
    // flag false, so the engine is not called.
    const bool was = _activeInHierarchy;
    UpdateActive(!_parent || _parent->_activeInHierarchy);
    if (_inScene && was != _activeInHierarchy) Engine::Get().ActivationChanged(this);
}

void SceneObject::UpdateActive(bool parentActive) {
    _activeInHierarchy = parentActive && _activeSelf;
    for (auto& ch : _children) ch->UpdateActive(_activeInHierarchy);
}

std::string SceneObject::Path() const {
    std::string p = _name;
    for (const SceneObject* o = _parent; o; o = o->_parent) p = o->_name + "/" + p;
    return p;
}

Component* SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->_object = this;
    _components.push_back(std::move(c));
    if (_inScene) Engine::Get().OnAttached(raw);
    return raw;
}

SceneObject* SceneObject::Child(std::string_view name) const {
    for (auto& ch : _children)
        if (ch->_name == name && !ch->_destroyPending) return ch.get();
    return nullptr;
}

vx::Transform* Component::GetTransform() const {
    return _object ? _object->GetTransform() : nullptr;
}

void Component::SetEnabled(bool on) {
    if (_enabled == on) return;
    _enabled = on;
    if (_object && _object->InScene()) Engine::Get().RefreshActive(this);
}

bool Component::IsActiveAndEnabled() const {
    return _activeNow;
}

void ThrowMissingPart(const Transform* parent, std::string_view path, std::string_view what) {
    throw ContentError(parent->Object()->Path() + ": no " + std::string(path) + " for " + std::string(what));
}

Transform* NeedChild(const Transform* parent, std::string_view path, std::string_view what) {
    if (Transform* t = parent->Find(path)) return t;
    ThrowMissingPart(parent, path, what);
}

}  // namespace vx
