#pragma once
#include <cstddef>
#include <span>

namespace vx {

/// Name of `value` from `names`, the names of an enum's values in order from the value `first` on with no
/// gaps; `fallback` for a value outside them. Keep each table beside its enum with a static_assert on its
/// size, so a new value without a name does not build.
template <class E>
constexpr const char* EnumName(E value, std::span<const char* const> names, const char* fallback,
                               int first = 0) {
    const long long i = static_cast<long long>(value) - first;
    return i >= 0 && i < static_cast<long long>(names.size()) ? names[static_cast<std::size_t>(i)] : fallback;
}

}  // namespace vx
