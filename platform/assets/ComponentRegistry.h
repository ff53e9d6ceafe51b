#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/assets/FieldList.h"
#include "platform/assets/FieldReadContext.h"
#include "platform/assets/FieldValue.h"
#include "platform/core/CloneMap.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentCopier.h"
#include "platform/core/ContentError.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace vx {

/// One registered component type: name, factory and editor fields.
struct ComponentType {
    std::string name;                                  ///< as templates write it under "type"
    std::type_index type = typeid(void);               ///< the C++ class
    std::function<std::unique_ptr<Component>()> make;  ///< a new default-made component, not attached
    std::vector<FieldInfo<Component>> fields;          ///< editor fields in the order they were listed
    /// The editor field called `n`, or nullptr when the type has none by that name.
    const FieldInfo<Component>* FindField(const std::string& n) const;
};

/// Every component type that templates may name. Each type registers once, from a static initialiser. It is
/// the engine's component copier from the moment it is made.
class ComponentRegistry final : public ComponentCopier {
public:
    /// The one registry; types register from static initialisers, lookups come later, on the main thread.
    static ComponentRegistry& Get();
    /// Registers default-constructible `T` under `name` with the fields `fields` lists and returns true (for
    /// VX_REGISTER_COMPONENT); registering a name again replaces the earlier type.
    template <class T>
    bool Register(const std::string& name, const std::function<void(FieldList<T>&)>& fields = {}) {
        ComponentType t;
        t.name = name;
        t.type = typeid(T);
        t.make = []() -> std::unique_ptr<Component> {
            auto c = std::make_unique<T>();
            c->_hooks = FrameHooksOf<T>();
            return c;
        };
        FieldList<T> list(t.fields);
        if (fields) fields(list);
        Add(std::move(t));
        return true;
    }
    /// The type templates call `name`, or nullptr; the pointer lives as long as the program.
    const ComponentType* Find(const std::string& name) const;
    /// The type registered for C++ class `type`, or nullptr.
    const ComponentType* Find(const std::type_index& type) const;
    /// A new default-made component of the same type as `src`, owned by the caller, its fields not yet
    /// copied (CopyFields does that once the whole tree is copied); nullptr for an unregistered type.
    std::unique_ptr<Component> Clone(const Component& src) const override;
    /// Copies each editor field of `src` into `dst` (of the same type), references into the copied tree
    /// remapped through `map`; does nothing for an unregistered type.
    void CopyFields(Component& dst, const Component& src, const CloneMap& map) const override;

private:
    ComponentRegistry();
    void Add(ComponentType t);
    std::map<std::string, ComponentType> _byName;
    std::unordered_map<std::type_index, std::string> _byType;
};

}  // namespace vx

/// Registers component type `T` (a plain name, no ::) under `NAME` at namespace scope of its .cpp; the
/// lambda lists its editor fields with f.Field(...).
#define VX_REGISTER_COMPONENT(T, NAME, ...) \
    static const bool vx_registered_##T = ::vx::ComponentRegistry::Get().Register<T>(NAME, ##__VA_ARGS__)
