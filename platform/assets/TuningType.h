#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/FieldList.h"

namespace vx {

/// The asset name and fields of tuning type `T` (settings read from "Tuning/<name>"). Each type registers
/// once, from a static initialiser, with VX_REGISTER_TUNING.
template <class T>
class TuningType {
public:
    /// Names the asset "Tuning/<name>" and appends the fields `fields` lists; returns true (for
    /// VX_REGISTER_TUNING). Once per type, from a static initialiser.
    static bool Register(std::string name, const std::function<void(FieldList<T>&)>& fields) {
        TuningType& t = Get();
        t._name = std::move(name);
        FieldList<T> list(t._fields);
        fields(list);
        return true;
    }
    /// Asset name below "Tuning/"; empty while the type is unregistered.
    static const std::string& Name() { return Get()._name; }
    /// The field called `name`, or nullptr; the pointer stays valid once registration is over.
    static const FieldInfo<T>* Find(std::string_view name) {
        for (const FieldInfo<T>& f : Get()._fields)
            if (f.name == name) return &f;
        return nullptr;
    }

private:
    static TuningType& Get() {
        static TuningType t;
        return t;
    }
    std::string _name;
    std::vector<FieldInfo<T>> _fields;
};

}  // namespace vx

/// Registers tuning type `T` (a plain name, no ::) read from "Tuning/NAME" at namespace scope of its .cpp;
/// the lambda lists its fields with f.Field(...).
#define VX_REGISTER_TUNING(T, NAME, ...) \
    static const bool vx_tuning_##T = ::vx::TuningType<T>::Register(NAME, __VA_ARGS__)
