#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

/// Read-only view of one value of a parsed asset file (a template field, a tuning entry). It points into
/// the parsed document and is valid only while that document lives; the platform makes views, field
/// readers take them.
class FieldValue {
public:
    /// JSON null, which is also what an absent Member() reads as.
    bool IsNull() const;
    /// true or false.
    bool IsBool() const;
    /// Any number, whole or not.
    bool IsNumber() const;
    /// A whole number of any size.
    bool IsInteger() const;
    /// A whole number that fits an int.
    bool FitsInt() const;
    /// A JSON string.
    bool IsString() const;
    /// A list.
    bool IsArray() const;
    /// An object of named members.
    bool IsObject() const;

    /// Entries of a list or members of an object; 0 for anything else.
    size_t Size() const;
    /// Entry `i` of a list; only for a list and i < Size() (anything else is undefined).
    FieldValue At(size_t i) const;
    /// True when an object has member `key`.
    bool Contains(std::string_view key) const;
    /// Member `key` of an object; a null view when absent or when this is no object.
    FieldValue Member(std::string_view key) const;
    /// Calls fn(key, value) for each member of an object, in key order; nothing for anything else.
    template <class F>
    void ForEachMember(F&& fn) const {
        EachMember(&fn,
                   [](void* f, std::string_view k, const FieldValue& v) { (*static_cast<F*>(f))(k, v); });
    }

    /// The number as float; check IsNumber() first.
    float GetFloat() const;
    /// The number as int; check FitsInt() first (a larger whole number is narrowed, a fraction cut).
    int GetInt() const;
    /// The flag; check IsBool() first.
    bool GetBool() const;
    /// A copy of the text; check IsString() first.
    std::string GetString() const;

private:
    friend class AssetJson;  // the only maker of views
    explicit FieldValue(const void* json) : _json(json) {}
    void EachMember(void* fn, void (*call)(void*, std::string_view, const FieldValue&)) const;
    const void* _json;  // the parsed value, known only to the platform's sources
};

}  // namespace vx
