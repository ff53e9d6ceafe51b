// Included first in every source of the browser build (web/Web.cmake): the few C++20 library pieces the
// game uses that the emscripten package's C++ library (libc++ 13) does not have yet.
#pragma once
#ifdef __cplusplus
#include <version>
#endif
#if defined(__cplusplus) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

// std::to_chars of a float or double: the shortest text that reads back as the same value, as the
// fewest significant digits that do (printf's %g layout: exponent form below 1e-4 and from
// 1e+precision on, where the desktop's library may pick the plain form).
template <class F>
to_chars_result vx_shortest_to_chars(char* first, char* last, F value, int maxDigits) {
    char buf[40];
    int n = 0;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        const F back = sizeof(F) == sizeof(float) ? static_cast<F>(std::strtof(buf, nullptr))
                                                  : static_cast<F>(std::strtod(buf, nullptr));
        if (back == value || value != value) break;
    }
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = buf[i];
    return {first + n, errc()};
}

inline to_chars_result to_chars(char* first, char* last, float value) {
    return vx_shortest_to_chars(first, last, value, 9);
}

inline to_chars_result to_chars(char* first, char* last, double value) {
    return vx_shortest_to_chars(first, last, value, 17);
}

// std::from_chars of a double: the longest prefix in decimal form ([-]digits[.digits], with an exponent
// unless `fmt` is fixed) read as strtod reads it; nothing else strtod would take (spaces, '+', hex,
// inf, nan) is accepted, as with the standard one.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const char* p = first;
    if (p != last && *p == '-') ++p;
    ptrdiff_t digits = 0;
    for (; p != last && digit(*p); ++p) ++digits;
    if (p != last && *p == '.')
        for (++p; p != last && digit(*p); ++p) ++digits;
    if (digits == 0) return {first, errc::invalid_argument};
    if (fmt != chars_format::fixed && p != last && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        const char* from = e;
        while (e != last && digit(*e)) ++e;
        if (e != from) p = e;
    }
    const std::string text(first, p);
    errno = 0;
    const double v = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE) return {p, errc::result_out_of_range};
    value = v;
    return {p, errc()};
}

namespace ranges {

// std::ranges::none_of over a whole range, without a projection.
template <class Range, class Pred>
bool none_of(Range&& range, Pred pred) {
    return std::none_of(std::begin(range), std::end(range), pred);
}

}  // namespace ranges

}  // namespace std
#endif
