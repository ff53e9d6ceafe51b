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
    bool IsNull() const;
    bool IsBool() const;
    /// Any number, whole or not.
    bool IsNumber() const;
    /// A whole number of any size.
    bool IsInteger() const;
    /// A whole number that fits an int.
    bool FitsInt() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;

    /// Entries of a list or members of an object; 0 for anything else.
    size_t Size() const;
    /// Entry `i` of a list (i < Size()).
    FieldValue At(size_t i) const;
    /// True when an object has member `key`.
    bool Contains(std::string_view key) const;
    /// Member `key` of an object; a null view when absent.
    FieldValue Member(std::string_view key) const;
    /// Calls fn(key, value) for each member of an object, in key order.
    template <class F>
    void ForEachMember(F&& fn) const {
        EachMember(&fn,
                   [](void* f, std::string_view k, const FieldValue& v) { (*static_cast<F*>(f))(k, v); });
    }

    /// The number as float (IsNumber()).
    float GetFloat() const;
    /// The number as int (IsInteger()).
    int GetInt() const;
    /// The flag (IsBool()).
    bool GetBool() const;
    /// The text (IsString()).
    std::string GetString() const;

private:
    friend class AssetJson;  // the only maker of views
    explicit FieldValue(const void* json) : _json(json) {}
    void EachMember(void* fn, void (*call)(void*, std::string_view, const FieldValue&)) const;
    const void* _json;  // the parsed value, known only to the platform's sources
};

}  // namespace vx
