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
    static bool Register(std::string name, const std::function<void(FieldList<T>&)>& fields) {
        TuningType& t = Get();
        t._name = std::move(name);
        FieldList<T> list(t._fields);
        fields(list);
        return true;
    }
    /// Asset name below "Tuning/".
    static const std::string& Name() { return Get()._name; }
    /// The field called `name`, or nullptr.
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

/// Registers tuning type `T` read from "Tuning/NAME"; the lambda lists its fields with f.Field(...).
#define VX_REGISTER_TUNING(T, NAME, ...) \
    static const bool vx_tuning_##T = ::vx::TuningType<T>::Register(NAME, __VA_ARGS__)
