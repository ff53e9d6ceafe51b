#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/assets/CloneMap.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/FieldList.h"
#include "platform/assets/FieldReadContext.h"
#include "platform/assets/FieldValue.h"
#include "platform/core/Component.h"
#include "platform/core/ContentError.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace vx {

/// One registered component type: name, factory and editor fields.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo<Component>> fields;
    const FieldInfo<Component>* FindField(const std::string& n) const;
};

/// Every component type that templates may name. Each type registers once, from a static initialiser.
class ComponentRegistry {
public:
    static ComponentRegistry& Get();
    template <class T>
    bool Register(const std::string& name, const std::function<void(FieldList<T>&)>& fields = {}) {
        ComponentType t;
        t.name = name;
        t.type = typeid(T);
        t.make = [] { return std::make_unique<T>(); };
        FieldList<T> list(t.fields);
        if (fields) fields(list);
        Add(std::move(t));
        return true;
    }
    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(const std::type_index& type) const;
    /// A new component of the same type as `src` with its editor fields copied through `map`; nullptr
    /// for a type that was never registered.
    std::unique_ptr<Component> Clone(const Component& src) const;
    void CopyFields(Component& dst, const Component& src, const CloneMap& map) const;

private:
    void Add(ComponentType t);
    std::map<std::string, ComponentType> _byName;
    std::unordered_map<std::type_index, std::string> _byType;
};

}  // namespace vx

/// Registers component type `T` under `NAME`; the lambda lists its editor fields with f.Field(...).
#define VX_REGISTER_COMPONENT(T, NAME, ...)                                                        \
    static const bool vx_registered_##T = ::vx::ComponentRegistry::Get().Register<T>(NAME, ##__VA_ARGS__)
