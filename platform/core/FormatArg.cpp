#include "platform/core/FormatArg.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include <iterator>

namespace vx {

void FormatListTo(std::string& out, std::string_view format, std::span<const FormatArg> args) {
    out.clear();
    // One store per thread, kept with its room: formatting in a frame makes no allocation once the store and
    // `out` have grown to the longest line. Nothing formatted here calls back into this function.
    thread_local fmt::dynamic_format_arg_store<fmt::format_context> store;
    store.clear();
    store.reserve(args.size(), 0);
    for (const FormatArg& a : args) {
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
                if (!a.AsCString()) {
                    out.assign(format);
                    return;
                }
                store.push_back(fmt::string_view(a.AsCString()));
                break;
            case FormatArg::Kind::Pointer:
                store.push_back(a.AsPointer());
                break;
        }
    }
    try {
        fmt::vformat_to(std::back_inserter(out), fmt::string_view(format.data(), format.size()), store);
    } catch (const fmt::format_error&) {
        out.assign(format);
    }
}

std::string FormatList(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    FormatListTo(out, format, args);
    return out;
}

}  // namespace vx
