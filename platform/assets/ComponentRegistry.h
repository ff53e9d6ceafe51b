#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ContentError.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace vx {

/// Maps objects and components of a source tree to their copies while instantiating.
class CloneMap {
public:
    void Add(const Tracked* src, Tracked* dst) { _map[src] = dst; }
    /// The copy of `src` when it lies inside the copied tree, else `src` itself.
    template <class T>
    T* Map(T* src) const {
        if (!src) return nullptr;
        auto it = _map.find(src);
        return it == _map.end() ? src : dynamic_cast<T*>(it->second);
    }

private:
    std::unordered_map<const Tracked*, Tracked*> _map;
};

/// Context of reading one template: where errors point, and references resolved once the tree exists.
struct FieldReadContext {
    std::string file;        ///< asset file being read
    std::string objectPath;  ///< path of the object inside the template
    std::string field;       ///< field being read
    SceneObject* root = nullptr;
    SceneObject* self = nullptr;
    std::vector<std::function<void()>> fixups;  ///< run after the whole tree is built

    [[noreturn]] void Fail(const std::string& why) const;
    /// Object at a reference path: "" or "." is the template root, "A/B" a path below it, "./A" below the
    /// object holding the field. Throws ContentError naming file, object and field when absent.
    SceneObject* Resolve(const std::string& path) const;
};

/// How one field type reads from JSON and copies between clones. Specialise for new field types.
template <class V, class Enable = void>
struct FieldCodec {
    static void Read(V& v, const nlohmann::json& j, FieldReadContext& ctx) {
        try {
            v = j.get<V>();
        } catch (const nlohmann::json::exception&) {
            ctx.Fail("wrong value type");
        }
    }
    static void Copy(V& dst, const V& src, const CloneMap&) { dst = src; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
    static void Read(V& v, const nlohmann::json& j, FieldReadContext& ctx) {
        if (!j.is_number_integer()) ctx.Fail("wrong value type (integer expected)");
        v = static_cast<V>(j.get<int>());
    }
    static void Copy(V& dst, const V& src, const CloneMap&) { dst = src; }
};

void ReadFloats(float* out, int n, const nlohmann::json& j, FieldReadContext& ctx);

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Read(V& v, const nlohmann::json& j, FieldReadContext& ctx) { ReadFloats(&v[0], N, j, ctx); }
    static void Copy(V& dst, const V& src, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<float> {
    static void Read(float& v, const nlohmann::json& j, FieldReadContext& ctx) {
        if (!j.is_number()) ctx.Fail("wrong value type (number expected)");
        v = j.get<float>();
    }
    static void Copy(float& dst, const float& src, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<int> {
    static void Read(int& v, const nlohmann::json& j, FieldReadContext& ctx) {
        if (!j.is_number_integer()) ctx.Fail("wrong value type (integer expected)");
        v = j.get<int>();
    }
    static void Copy(int& dst, const int& src, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<bool> {
    static void Read(bool& v, const nlohmann::json& j, FieldReadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("wrong value type (true or false expected)");
        v = j.get<bool>();
    }
    static void Copy(bool& dst, const bool& src, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(std::string& v, const nlohmann::json& j, FieldReadContext& ctx) {
        if (!j.is_string()) ctx.Fail("wrong value type (string expected)");
        v = j.get<std::string>();
    }
    static void Copy(std::string& dst, const std::string& src, const CloneMap&) { dst = src; }
};

/// A reference to an object of the same template, or to a component of type T on it.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(Ref<T>& v, const nlohmann::json& j, FieldReadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail("wrong value type (reference path expected)");
        std::string path = j.get<std::string>();
        FieldReadContext at = ctx;  // copy the error location for the fixup
        at.fixups.clear();
        ctx.fixups.push_back([&v, path, at]() {
            SceneObject* o = at.Resolve(path);
            if constexpr (std::is_same_v<T, SceneObject>) {
                v = o;
            } else {
                T* c = o->GetComponent<T>();
                if (!c) at.Fail("no component of the referenced type on \"" + path + "\"");
                v = c;
            }
        });
    }
    static void Copy(Ref<T>& dst, const Ref<T>& src, const CloneMap& map) { dst = map.Map(src.Get()); }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static void Read(std::vector<E>& v, const nlohmann::json& j, FieldReadContext& ctx) {
        if (!j.is_array()) ctx.Fail("wrong value type (list expected)");
        v.clear();
        v.resize(j.size());  // no reallocation later: fixups hold element addresses
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<E>::Read(v[i], j[i], ctx);
    }
    static void Copy(std::vector<E>& dst, const std::vector<E>& src, const CloneMap& map) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) FieldCodec<E>::Copy(dst[i], src[i], map);
    }
};

/// One editor field of a component type.
struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, FieldReadContext&)> read;
    std::function<void(Component& dst, const Component& src, const CloneMap&)> copy;
};

/// One registered component type: name, factory and editor fields.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(const std::string& n) const;
};

/// Builder handed to a registration function to list the editor fields.
template <class T>
class FieldList {
public:
    explicit FieldList(ComponentType& t) : _t(t) {}
    template <class V>
    FieldList& Field(const std::string& name, V T::*member) {
        _t.fields.push_back(FieldInfo{
            name,
            [member](Component& c, const nlohmann::json& j, FieldReadContext& ctx) {
                FieldCodec<V>::Read(static_cast<T&>(c).*member, j, ctx);
            },
            [member](Component& d, const Component& s, const CloneMap& map) {
                FieldCodec<V>::Copy(static_cast<T&>(d).*member, static_cast<const T&>(s).*member, map);
            }});
        return *this;
    }

private:
    ComponentType& _t;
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
        FieldList<T> list(t);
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
