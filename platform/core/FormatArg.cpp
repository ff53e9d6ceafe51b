/*
 * Renders a format text with a runtime list of tagged arguments through fmt. Each argument is
 * unpacked by its kind into a dynamic store, which vformat then reads. Both failure paths return
 * the format text itself, so a bad message still shows up.
 */
#include "platform/core/FormatArg.h"

#include <fmt/args.h>
#include <fmt/format.h>

namespace vx {

std::string FormatList(std::string_view format, std::span<const FormatArg> args) {
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    store.reserve(args.size(), 0);
    for (const FormatArg& a : args) {
        // The kind names the union member that was set, and the pushed type decides which options
        // fit: `{:d}` works for an Int but not for a String.
        switch (a.GetKind()) {
            case FormatArg::Kind::Bool:
                store.push_back(a.AsBool());
                break;
            case FormatArg::Kind::Char:
                store.push_back(a.AsChar());
                break;
            case FormatArg::Kind::Int:
                store.push_back(a.AsInt());
                break;
            case FormatArg::Kind::UInt:
                store.push_back(a.AsUInt());
                break;
            case FormatArg::Kind::Float:
                store.push_back(a.AsFloat());
                break;
            case FormatArg::Kind::Double:
                store.push_back(a.AsDouble());
                break;
            case FormatArg::Kind::LongDouble:
                store.push_back(a.AsLongDouble());
                break;
            // Views, not copies: the arguments outlive this call.
            case FormatArg::Kind::String:
                store.push_back(fmt::string_view(a.AsString().data(), a.AsString().size()));
                break;
            case FormatArg::Kind::CString:
                // Checked before the view is built, since measuring the length would read through
                // the null pointer.
                if (!a.AsCString()) return std::string(format);
                store.push_back(fmt::string_view(a.AsCString()));
                break;
            case FormatArg::Kind::Pointer:
                store.push_back(a.AsPointer());
                break;
        }
    }
    try {
        // With one argument, "{} {}" throws here and comes back as "{} {}".
        return fmt::vformat(fmt::string_view(format.data(), format.size()), store);
    } catch (const fmt::format_error&) {
        return std::string(format);
    }
}

}  // namespace vx
