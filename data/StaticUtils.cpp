/*
 * Looks up display texts by key and fills in their numbered placeholders. Language returns the
 * result and SetString also writes it to a label; both share one lookup that logs a missing key,
 * but they fall back differently.
 */
#include "data/StaticUtils.h"

#include "data/StringsConfig.h"
#include "platform/core/ContentError.h"
#include "platform/core/FormatArg.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace StaticUtils {

std::string NumberText(long long v) {
    return std::to_string(v);
}
std::string NumberText(unsigned long long v) {
    return std::to_string(v);
}
std::string NumberText(double v) {
    return vx::Format("{}", v);
}

std::string FormatText(std::string_view format, std::span<const std::string> args) {
    std::string out;
    out.reserve(format.size());
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '{') {
            size_t j = i + 1;
            size_t index = 0;
            bool digits = false;
            // Reads at most nine digits, so the index cannot overflow.
            while (j < format.size() && format[j] >= '0' && format[j] <= '9' && j - i <= 9) {
                index = index * 10 + static_cast<size_t>(format[j] - '0');
                digits = true;
                ++j;
            }
            // With "3" and "10", "{0}/{1}" becomes "3/10". Inserted text is not scanned again, so
            // braces inside an argument stay as they are.
            if (digits && j < format.size() && format[j] == '}' && index < args.size()) {
                out += args[index];
                i = j + 1;
                continue;
            }
        }
        // A brace that starts no valid placeholder is copied alone and scanning resumes right
        // after it, so "{{0}" with "5" gives "{5".
        out += c;
        ++i;
    }
    return out;
}

namespace {
const StringsConfig* Lookup(std::string_view key) {
    const StringsConfig* row = StringsConfig::Tem(key);
    if (!row) vx::Log::Error("语言配置表不包含key:{}", key);
    return row;
}
}  // namespace

std::string Language(std::string_view key, std::span<const std::string> args) {
    const StringsConfig* row = Lookup(key);
    if (!row) return {};
    return args.empty() ? row->text : FormatText(row->text, args);
}

std::string SetString(vx::Text* label, std::string_view key, std::span<const std::string> args) {
    if (!label) throw vx::ContentError("no text label to show \"" + std::string(key) + "\"");
    const StringsConfig* row = Lookup(key);
    // With the key missing, the label's current text serves as the format.
    const std::string format = row ? row->text : label->text;
    label->text = args.empty() ? format : FormatText(format, args);
    return label->text;
}

}  // namespace StaticUtils
