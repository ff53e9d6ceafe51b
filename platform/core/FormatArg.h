#pragma once
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace vx {

/// One argument of a `{}` format call. Holds strings by view, so it lives only for the call it is made for.
class FormatArg {
public:
    enum class Kind : std::uint8_t {
        Bool,
        Char,
        Int,
        UInt,
        Float,
        Double,
        LongDouble,
        String,
        CString,
        Pointer
    };

    /// Written as true or false.
    FormatArg(bool v) : _kind(Kind::Bool), _bool(v) {}
    /// A character, written as itself (`{:d}` writes its code).
    FormatArg(char v) : _kind(Kind::Char), _char(v) {}
    /// Any other integer; signed char and unsigned char are numbers.
    template <std::signed_integral T>
    FormatArg(T v) : _kind(Kind::Int), _int(v) {}
    /// Any unsigned integer.
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) FormatArg(T v) : _kind(Kind::UInt), _uint(v) {}
    /// An unscoped or scoped enumeration, written as its underlying number.
    template <class E>
    requires std::is_enum_v<E> FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}
    /// A float keeps its own shortest form ("0.1", not the double nearest to it).
    FormatArg(float v) : _kind(Kind::Float), _float(v) {}
    /// A double in its shortest round-trip form unless the placeholder asks for another form.
    FormatArg(double v) : _kind(Kind::Double), _double(v) {}
    /// A long double.
    FormatArg(long double v) : _kind(Kind::LongDouble), _longDouble(v) {}
    /// Text, by view.
    FormatArg(std::string_view v) : _kind(Kind::String), _string(v) {}
    /// Text, by view of the string.
    FormatArg(const std::string& v) : _kind(Kind::String), _string(v) {}
    /// A C string; a null one makes the call fall back to its raw format text.
    FormatArg(const char* v) : _kind(Kind::CString), _cstring(v) {}
    /// An address, written in hex (`0x...`).
    FormatArg(const void* v) : _kind(Kind::Pointer), _pointer(v) {}
    /// The null address, written 0x0.
    FormatArg(std::nullptr_t) : _kind(Kind::Pointer), _pointer(nullptr) {}

    /// Which of the accessors below holds the value.
    Kind GetKind() const { return _kind; }
    bool AsBool() const { return _bool; }
    char AsChar() const { return _char; }
    long long AsInt() const { return _int; }
    unsigned long long AsUInt() const { return _uint; }
    float AsFloat() const { return _float; }
    double AsDouble() const { return _double; }
    long double AsLongDouble() const { return _longDouble; }
    /// The text of a String argument.
    std::string_view AsString() const { return _string; }
    /// The pointer of a CString argument (may be null).
    const char* AsCString() const { return _cstring; }
    const void* AsPointer() const { return _pointer; }

private:
    Kind _kind;
    union {
        bool _bool;
        char _char;
        long long _int;
        unsigned long long _uint;
        float _float;
        double _double;
        long double _longDouble;
        std::string_view _string;
        const char* _cstring;
        const void* _pointer;
    };
};

/// Formats `format` with `{}` placeholders and format options such as `{:.2f}` or `{:>4}`; a malformed
/// format, an option that does not fit its argument or a wrong argument count gives `format` unchanged (never
/// throws).
std::string FormatList(std::string_view format, std::span<const FormatArg> args);
/// FormatList into `out` (replacing its text, keeping its room), so that a caller reusing one string formats
/// without allocating once it is long enough.
void FormatListTo(std::string& out, std::string_view format, std::span<const FormatArg> args);

/// `vx::Format("lap {} of {}", lap, laps)`: the engine's text formatting, the same the log uses.
template <class... A>
std::string Format(std::string_view format, const A&... args) {
    const std::array<FormatArg, sizeof...(A)> list{FormatArg(args)...};
    return FormatList(format, list);
}

}  // namespace vx
