/*
 * Turns a template value into an enumerator by treating its position in `names` as the enum's
 * number, so callers must list the names in declaration order for an enum that counts up from 0
 * without gaps.
 */
#pragma once
#include <cctype>
#include <span>
#include <string>
#include <string_view>

#include "platform/assets/ComponentRegistry.h"

namespace vx {

/// Reads an enum template field written as one of `names` (case ignored) or as its number.
template <class E>
void ReadEnumField(E& v, const FieldValue& j, FieldReadContext& ctx,
                   std::span<const std::string_view> names) {
    if (j.IsInteger()) {
        const int i = j.GetInt();
        // With three names, 0 to 2 are in range, while -1 and 3 are reported.
        if (i < 0 || i >= static_cast<int>(names.size()))
            ctx.Fail("value out of range: " + std::to_string(i));
        v = static_cast<E>(i);
        return;
    }
    if (!j.IsString()) ctx.Fail("wrong value type (name or number expected)");
    const std::string s = j.GetString();
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string_view n = names[i];
        if (n.size() != s.size()) continue;
        bool same = true;
        // The casts matter because std::tolower is undefined for negative char values, which
        // non-ASCII bytes can be.
        for (size_t k = 0; k < n.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(n[k])) ==
                   std::tolower(static_cast<unsigned char>(s[k]));
        if (same) {
            // For the loop types, "yoyo" skips "Restart" on length alone, matches "Yoyo" at index
            // 1 and stores 1.
            v = static_cast<E>(i);
            return;
        }
    }
    std::string known;
    for (std::string_view n : names) known += (known.empty() ? "" : ", ") + std::string(n);
    ctx.Fail("unknown name \"" + s + "\" (one of " + known + ")");
}

}  // namespace vx
