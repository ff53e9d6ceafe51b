#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

struct TraceField;

/// One value of a trace event: null, bool, integer, floating point, string, array or object.
/// Objects keep their fields in the order given; the trace writer decides how they are written.
/// Built with braces like a JSON literal: `{{"level", 3}, {"key", k}}` is an object.
class TraceValue {
public:
    enum class Kind : std::uint8_t { Null, Bool, Int, UInt, Float, String, Array, Object };

    /// Null.
    TraceValue();
    /// Null.
    TraceValue(std::nullptr_t);
    /// A boolean.
    TraceValue(bool v);
    /// A signed integer (char included, as the number it holds).
    template <std::signed_integral T>
    TraceValue(T v);
    /// An unsigned integer.
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) TraceValue(T v);
    /// A floating-point number, held as double (a float widens exactly).
    template <std::floating_point T>
    TraceValue(T v);
    /// A string (UTF-8).
    TraceValue(const char* v);
    /// A string (UTF-8).
    TraceValue(std::string v);
    /// A string (UTF-8).
    TraceValue(std::string_view v);
    /// An object with these fields, in this order.
    TraceValue(std::initializer_list<TraceField> fields);

    /// An array of these items (`TraceValue::Array({3})`; `{}` is an empty array).
    static TraceValue Array(std::initializer_list<TraceValue> items = {});
    /// An object without fields.
    static TraceValue Object();

    /// Appends an item; a null value becomes an array first.
    void Push(TraceValue item);
    /// Appends a field; a null value becomes an object first.
    void Add(std::string key, TraceValue value);

    /// Which accessor holds the value (Items and Fields are empty for scalars).
    Kind GetKind() const { return _kind; }
    bool IsNull() const { return _kind == Kind::Null; }
    bool AsBool() const { return _bool; }
    std::int64_t AsInt() const { return _int; }
    std::uint64_t AsUInt() const { return _uint; }
    double AsFloat() const { return _float; }
    const std::string& AsString() const { return _string; }
    /// The items of an array (empty for other kinds).
    const std::vector<TraceValue>& Items() const { return _items; }
    /// The fields of an object in insertion order (empty for other kinds).
    const std::vector<TraceField>& Fields() const { return _fields; }

private:
    Kind _kind = Kind::Null;
    union {
        bool _bool;
        std::int64_t _int;
        std::uint64_t _uint;
        double _float = 0.0;
    };
    std::string _string;
    std::vector<TraceValue> _items;
    std::vector<TraceField> _fields;
};

/// One named field of a trace object.
struct TraceField {
    std::string key;
    TraceValue value;
};

// Defined here, once TraceField is complete, because every constructor also builds the field list.
inline TraceValue::TraceValue() = default;
inline TraceValue::TraceValue(std::nullptr_t) {}
inline TraceValue::TraceValue(bool v) : _kind(Kind::Bool), _bool(v) {}
template <std::signed_integral T>
inline TraceValue::TraceValue(T v) : _kind(Kind::Int), _int(v) {}
template <std::unsigned_integral T>
requires(!std::same_as<T, bool>) inline TraceValue::TraceValue(T v) : _kind(Kind::UInt), _uint(v) {}
template <std::floating_point T>
inline TraceValue::TraceValue(T v) : _kind(Kind::Float), _float(static_cast<double>(v)) {}
inline TraceValue::TraceValue(const char* v) : _kind(Kind::String), _string(v) {}
inline TraceValue::TraceValue(std::string v) : _kind(Kind::String), _string(std::move(v)) {}
inline TraceValue::TraceValue(std::string_view v) : _kind(Kind::String), _string(v) {}

}  // namespace vx
