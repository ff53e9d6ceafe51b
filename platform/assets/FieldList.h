#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/core/Component.h"

namespace vx {

/// What a field's reader is handed: the component for component types, else the object itself.
template <class T>
using FieldOwner = std::conditional_t<std::is_base_of_v<Component, T>, Component, T>;

/// One editor field of a type whose objects are reached as `Owner&`.
template <class Owner>
struct FieldInfo {
    std::string name;                                                         ///< key in the asset
    std::function<void(Owner&, const FieldValue&, FieldReadContext&)> read;   ///< throws ContentError
    std::function<void(Owner& dst, const Owner& src, const CloneMap&)> copy;  ///< refs remapped by the map
};

/// Builder handed to a registration function to list the fields of `T` (a component or a tuning type).
template <class T>
class FieldList {
public:
    /// What the listed fields' readers and copiers are handed.
    using Owner = FieldOwner<T>;
    /// A reader of one value of type V; it fails through ctx.Fail.
    template <class V>
    using Reader = void (*)(V&, const FieldValue&, FieldReadContext&);

    /// Appends to `fields`, which it does not own and which must outlive the builder.
    explicit FieldList(std::vector<FieldInfo<Owner>>& fields) : _fields(fields) {}

    /// Field `name` read with the codec of its type; returns *this to chain. The member may belong to a
    /// base class of T (a graphic's colour on an image).
    template <class V, class B>
    requires std::is_base_of_v<B, T> FieldList& Field(const std::string& name, V B::*member) {
        return Field(name, member, &FieldCodec<V>::Read);
    }
    /// Field `name` read with `read` (a format of this type's own); component fields copy with the codec
    /// of their type, tuning fields keep their old value when `read` throws.
    template <class V, class B>
    requires std::is_base_of_v<B, T> FieldList& Field(const std::string& name, V B::*member, Reader<V> read) {
        _fields.push_back(FieldInfo<Owner>{
            name,
            [member, read](Owner& o, const FieldValue& j, FieldReadContext& ctx) {
                if constexpr (std::is_same_v<Owner, T>) {
                    // Settings keep their value when the new one is refused halfway.
                    V v = o.*member;
                    read(v, j, ctx);
                    o.*member = std::move(v);
                } else {
                    read(static_cast<T&>(o).*member, j, ctx);
                }
            },
            [member](Owner& d, const Owner& s, const CloneMap& map) {
                if constexpr (std::is_same_v<Owner, T>)
                    d.*member = s.*member;
                else
                    FieldCodec<V>::Copy(static_cast<T&>(d).*member, static_cast<const T&>(s).*member, map);
            }});
        return *this;
    }

private:
    std::vector<FieldInfo<Owner>>& _fields;
};

}  // namespace vx
