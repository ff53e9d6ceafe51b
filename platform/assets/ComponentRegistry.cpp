/*
 * Keeps registered component types by name, plus an index from C++ class to name. A lookup by
 * class goes through that index and then the name map, and cloning, field copying and TypeName all
 * rest on it. Clone only makes the component; CopyFields runs its field copiers afterwards.
 */
#include "platform/assets/ComponentRegistry.h"

#include <cxxabi.h>

#include "platform/core/Contract.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace vx {

const FieldInfo<Component>* ComponentType::FindField(const std::string& n) const {
    for (const FieldInfo<Component>& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Get() {
    VX_ASSERT(OnMainThread());
    static ComponentRegistry r;
    return r;
}

ComponentRegistry::ComponentRegistry() {
    Engine::SetCopier(this);
}

void ComponentRegistry::Add(ComponentType t) {
    _byType[t.type] = t.name;
    // Copied out before the move below, which leaves t.name unspecified.
    std::string name = t.name;
    _byName[name] = std::move(t);
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::Find(const std::type_index& type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : Find(it->second);
}

std::unique_ptr<Component> ComponentRegistry::Clone(const Component& src) const {
    // typeid on a reference to a polymorphic object gives its dynamic class, so a derived
    // component finds its own entry.
    const ComponentType* t = Find(std::type_index(typeid(src)));
    if (!t) return nullptr;
    return t->make();
}

void ComponentRegistry::CopyFields(Component& dst, const Component& src, const CloneMap& map) const {
    const ComponentType* t = Find(std::type_index(typeid(src)));
    if (!t) return;
    for (const FieldInfo<Component>& f : t->fields) f.copy(dst, src, map);
}

std::string Component::TypeName() const {
    if (const ComponentType* t = ComponentRegistry::Get().Find(std::type_index(typeid(*this))))
        return t->name;
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : typeid(*this).name();
    // The demangler allocates with malloc, hence free; a null result is harmless here.
    std::free(d);
    // An unregistered vx::Foo is reported as Foo.
    if (out.starts_with("vx::")) out.erase(0, 4);
    return out;
}

}  // namespace vx
