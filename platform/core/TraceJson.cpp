#include "platform/core/TraceJson.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <span>
#include <vector>

namespace vx {
namespace {

template <class Int>
void AppendInt(std::string& out, Int v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// One key of an object being written, with its value.
struct Entry {
    std::string_view key;
    const TraceValue* value;
    int order;  // position among equal keys: the first one given is written
};

// Sorted by key, then by order, so that the first of equal keys comes first and the rest are skipped.
bool Before(const Entry& a, const Entry& b) {
    const int c = a.key.compare(b.key);
    return c != 0 ? c < 0 : a.order < b.order;
}

// Small objects sort on the stack; a large one takes the heap.
class Entries {
public:
    void Add(const Entry& e) {
        if (_count < _small.size()) {
            _small[_count++] = e;
            return;
        }
        if (_big.empty()) _big.assign(_small.begin(), _small.end());
        _big.push_back(e);
        ++_count;
    }
    std::span<Entry> Sorted() {
        Entry* first = _big.empty() ? _small.data() : _big.data();
        std::sort(first, first + _count, Before);
        return {first, _count};
    }

private:
    std::array<Entry, 16> _small{};
    std::vector<Entry> _big;
    size_t _count = 0;
};

void AppendSorted(std::string& out, Entries& entries) {
    out += '{';
    bool first = true;
    std::string_view last;
    for (const Entry& e : entries.Sorted()) {
        if (!first && e.key == last) continue;
        if (!first) out += ',';
        first = false;
        last = e.key;
        TraceJson::AppendString(out, e.key);
        out += ':';
        TraceJson::AppendValue(out, *e.value);
    }
    out += '}';
}

void AppendObject(std::string& out, std::span<const TraceField> fields) {
    Entries entries;
    for (size_t i = 0; i < fields.size(); ++i)
        entries.Add({fields[i].key, &fields[i].value, static_cast<int>(i)});
    AppendSorted(out, entries);
}

}  // namespace

void TraceJson::AppendDouble(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    // The same shortest round-trip digits and layout as the JSON library the trace was first written with.
    std::array<char, 64> buf;
    char* end = nlohmann::detail::to_chars(buf.data(), buf.data() + buf.size(), v);
    out.append(buf.data(), end);
}

void TraceJson::AppendString(std::string& out, std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) {
            // Multi-byte text (and broken UTF-8, which is replaced) goes through the library: rare and exact.
            out +=
                nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return;
        }
    out += '"';
    size_t run = 0;  // start of the bytes not yet copied
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default: {
                static constexpr char Hex[] = "0123456789abcdef";
                const char esc[6] = {'\\', 'u', '0', '0', Hex[c >> 4], Hex[c & 15]};
                out.append(esc, 6);
            }
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

void TraceJson::AppendValue(std::string& out, const TraceValue& v) {
    switch (v.GetKind()) {
        case TraceValue::Kind::Null:
            out += "null";
            return;
        case TraceValue::Kind::Bool:
            out += v.AsBool() ? "true" : "false";
            return;
        case TraceValue::Kind::Int:
            AppendInt(out, v.AsInt());
            return;
        case TraceValue::Kind::UInt:
            AppendInt(out, v.AsUInt());
            return;
        case TraceValue::Kind::Float:
            AppendDouble(out, v.AsFloat());
            return;
        case TraceValue::Kind::String:
            AppendString(out, v.AsString());
            return;
        case TraceValue::Kind::Array: {
            out += '[';
            bool first = true;
            for (const TraceValue& item : v.Items()) {
                if (!first) out += ',';
                first = false;
                AppendValue(out, item);
            }
            out += ']';
            return;
        }
        case TraceValue::Kind::Object:
            AppendObject(out, v.Fields());
            return;
    }
}

void TraceJson::AppendLine(std::string& out, long frame, double t, double rt, std::string_view ev,
                           const TraceValue& fields) {
    // The base keys, then the event's fields, which replace a base key of the same name.
    const TraceValue f(frame), tv(t), rtv(rt), evv(ev);
    Entries entries;
    const bool hasFields = fields.GetKind() == TraceValue::Kind::Object;
    const std::span<const TraceField> extra =
        hasFields ? std::span<const TraceField>(fields.Fields()) : std::span<const TraceField>();
    for (size_t i = 0; i < extra.size(); ++i)
        entries.Add({extra[i].key, &extra[i].value, static_cast<int>(i)});
    const int base = static_cast<int>(extra.size());
    entries.Add({"ev", &evv, base});
    entries.Add({"f", &f, base});
    entries.Add({"rt", &rtv, base});
    entries.Add({"t", &tv, base});
    AppendSorted(out, entries);
}

}  // namespace vx
