#pragma once
#include <glm/glm.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/assets/FieldReadContext.h"
#include "platform/assets/FieldValue.h"
#include "platform/core/CloneMap.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace vx {

/// How one field type reads from an asset value and copies between clones. Specialise it for each field
/// type; Read fails through ctx.Fail (a ContentError naming file, object and field) with the reason.
template <class V, class Enable = void>
struct FieldCodec;

/// An enum field: its integer value, not checked against the enumerators.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
    /// ContentError when `j` is not a whole number.
    static void Read(V& v, const FieldValue& j, FieldReadContext& ctx) {
        if (!j.IsInteger()) ctx.Fail("wrong value type (integer expected)");
        v = static_cast<V>(j.GetInt());
    }
    /// Plain copy.
    static void Copy(V& dst, const V& src, const CloneMap&) { dst = src; }
};

/// Reads exactly `n` numbers from a list into out[0..n) (the caller's storage); ContentError otherwise,
/// with `out` possibly part written.
void ReadFloats(float* out, int n, const FieldValue& j, FieldReadContext& ctx);

/// A vector field: a list of exactly N numbers.
template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    /// ContentError when `j` is not a list of N numbers.
    static void Read(V& v, const FieldValue& j, FieldReadContext& ctx) { ReadFloats(&v[0], N, j, ctx); }
    /// Plain copy.
    static void Copy(V& dst, const V& src, const CloneMap&) { dst = src; }
};

/// A float field: any number, whole or not.
template <>
struct FieldCodec<float> {
    /// ContentError when `j` is not a number.
    static void Read(float& v, const FieldValue& j, FieldReadContext& ctx);
    /// Plain copy.
    static void Copy(float& dst, const float& src, const CloneMap&) { dst = src; }
};

/// A whole number that fits an int.
template <>
struct FieldCodec<int> {
    /// ContentError unless `j` is a whole number (2.0 is not) within the range of int.
    static void Read(int& v, const FieldValue& j, FieldReadContext& ctx);
    /// Plain copy.
    static void Copy(int& dst, const int& src, const CloneMap&) { dst = src; }
};

/// A flag field: true or false only (no numbers).
template <>
struct FieldCodec<bool> {
    /// ContentError when `j` is not true or false.
    static void Read(bool& v, const FieldValue& j, FieldReadContext& ctx);
    /// Plain copy.
    static void Copy(bool& dst, const bool& src, const CloneMap&) { dst = src; }
};

/// A text field: a JSON string.
template <>
struct FieldCodec<std::string> {
    /// ContentError when `j` is not a string.
    static void Read(std::string& v, const FieldValue& j, FieldReadContext& ctx);
    /// Plain copy.
    static void Copy(std::string& dst, const std::string& src, const CloneMap&) { dst = src; }
};

/// A reference to an object of the same template, or to a component of type T on it: a path as
/// FieldReadContext::Resolve takes it, or null for none.
template <class T>
struct FieldCodec<Ref<T>> {
    /// Queues a fixup that resolves the path once the tree exists, so `v` must keep its address until then;
    /// ContentError for a non-string now, for a broken path or a missing component at the fixup.
    static void Read(Ref<T>& v, const FieldValue& j, FieldReadContext& ctx) {
        if (j.IsNull()) {
            v = nullptr;
            return;
        }
        if (!j.IsString()) ctx.Fail("wrong value type (reference path expected)");
        std::string path = j.GetString();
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
    /// Points at the copy when the target lies inside the copied tree, else at the original target.
    static void Copy(Ref<T>& dst, const Ref<T>& src, const CloneMap& map) { dst = map.Map(src.Get()); }
};

/// A list field, each entry read and copied with the codec of E.
template <class E>
struct FieldCodec<std::vector<E>> {
    /// Replaces `v` with the entries of a list; ContentError when `j` is not a list or an entry is refused.
    static void Read(std::vector<E>& v, const FieldValue& j, FieldReadContext& ctx) {
        if (!j.IsArray()) ctx.Fail("wrong value type (list expected)");
        v.clear();
        v.resize(j.Size());  // no reallocation later: fixups hold element addresses
        for (size_t i = 0; i < v.size(); ++i) FieldCodec<E>::Read(v[i], j.At(i), ctx);
    }
    /// Entry by entry through the codec of E, `dst` resized to `src`.
    static void Copy(std::vector<E>& dst, const std::vector<E>& src, const CloneMap& map) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) FieldCodec<E>::Copy(dst[i], src[i], map);
    }
};

}  // namespace vx
