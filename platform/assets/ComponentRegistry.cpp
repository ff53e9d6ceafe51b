#include "platform/assets/ComponentRegistry.h"

#include <cxxabi.h>

#include "platform/core/Log.h"

namespace vx {

void FieldReadContext::Fail(const std::string& why) const {
    std::string where = file;
    if (!objectPath.empty()) where += ", object \"" + objectPath + "\"";
    if (!field.empty()) where += ", field \"" + field + "\"";
    throw ContentError(where + ": " + why);
}

SceneObject* FieldReadContext::Resolve(const std::string& path) const {
    const SceneObject* base = root;
    std::string_view p = path;
    if (p.starts_with("./")) {
        base = self;
        p.remove_prefix(2);
    }
    if (p.empty() || p == ".") return const_cast<SceneObject*>(base);
    Transform* t = base->GetTransform()->Find(p);
    if (!t) Fail("broken reference \"" + path + "\"");
    return t->Object();
}

void ReadFloats(float* out, int n, const nlohmann::json& j, FieldReadContext& ctx) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) ctx.Fail("wrong value type (" + std::to_string(n) + " numbers expected)");
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) ctx.Fail("wrong value type (number expected)");
        out[i] = j[i].get<float>();
    }
}

const FieldInfo* ComponentType::FindField(const std::string& n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry r;
    return r;
}

void ComponentRegistry::Add(ComponentType t) {
    _byType[t.type] = t.name;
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
    const ComponentType* t = Find(std::type_index(typeid(src)));
    if (!t) return nullptr;
    return t->make();
}

void ComponentRegistry::CopyFields(Component& dst, const Component& src, const CloneMap& map) const {
    const ComponentType* t = Find(std::type_index(typeid(src)));
    if (!t) return;
    for (const FieldInfo& f : t->fields) f.copy(dst, src, map);
}

std::string Component::TypeName() const {
    if (const ComponentType* t = ComponentRegistry::Get().Find(std::type_index(typeid(*this)))) return t->name;
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : typeid(*this).name();
    std::free(d);
    if (out.starts_with("vx::")) out.erase(0, 4);
    return out;
}

}  // namespace vx
