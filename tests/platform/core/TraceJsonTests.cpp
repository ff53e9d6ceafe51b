/*
 * Holds the text written by vx::TraceJson to the text nlohmann::json writes for the same data,
 * character for character. A test builds TraceValues and writes them through TraceJson; Reference
 * turns the same value into a library value and Dump prints it, so the expected text comes from
 * the library and is not spelled out here. The first four tests go through AppendValue by way of
 * Ours; the last one checks AppendLine, where an event's fields are merged over the frame, clock
 * and event name keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/TraceJson.h"

namespace {

using vx::TraceJson;
using vx::TraceValue;

// The reference: the value as the JSON library writes it, objects built as a brace list builds them
// (the first of equal keys kept).
nlohmann::json Reference(const TraceValue& v) {
    switch (v.GetKind()) {
        case TraceValue::Kind::Null:
            return nullptr;
        case TraceValue::Kind::Bool:
            return v.AsBool();
        case TraceValue::Kind::Int:
            return v.AsInt();
        case TraceValue::Kind::UInt:
            return v.AsUInt();
        case TraceValue::Kind::Float:
            return v.AsFloat();
        case TraceValue::Kind::String:
            return v.AsString();
        case TraceValue::Kind::Array: {
            // The explicit array() matters for an empty list: a default nlohmann::json is null and
            // would print "null" instead of "[]". The object case below starts from object() for
            // the same reason.
            nlohmann::json a = nlohmann::json::array();
            for (const TraceValue& item : v.Items()) a.push_back(Reference(item));
            return a;
        }
        case TraceValue::Kind::Object: {
            nlohmann::json o = nlohmann::json::object();
            // emplace leaves an existing key alone, so the fields b=1, a=2, b=3 give b=1;
            // operator[] would end with b=3. The library's default object is an ordered map, which
            // is where the sorted key order comes from.
            for (const vx::TraceField& f : v.Fields()) o.emplace(f.key, Reference(f.value));
            return o;
        }
    }
    return nullptr;
}

std::string Dump(const nlohmann::json& j) {
    // Indent -1 gives one compact line, and false leaves valid multi-byte UTF-8 unescaped. The
    // replace handler writes U+FFFD for malformed bytes; the default strict handler would throw on
    // the broken strings used below.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Ours(const TraceValue& v) {
    std::string out;
    // AppendValue adds to the string it is given, so a fresh one is needed for the result to hold
    // this value alone.
    TraceJson::AppendValue(out, v);
    return out;
}

std::vector<double> TrickyDoubles() {
    // Covers signed zero, sizes where a writer has to choose between plain and exponent form, the
    // smallest subnormal (5e-324) and the ends of the range. 9007199254740993 is 2^53 + 1, which a
    // double cannot hold, so it arrives as 9007199254740992. Floats widened to double show their
    // rounding error: 0.1f becomes 0.10000000149011612. NaN and the infinities have no JSON
    // number, and the library writes them as null.
    std::vector<double> d = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             0.1,
                             0.2 + 0.1,
                             1.0 / 3.0,
                             2.0 / 3.0,
                             1e-7,
                             1.5e-5,
                             1e-4,
                             1e15,
                             1e16,
                             1e17,
                             123456789012345678.0,
                             1e21,
                             1e22,
                             1e100,
                             -1e-100,
                             5e-324,
                             2.2250738585072014e-308,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest(),
                             std::numeric_limits<double>::epsilon(),
                             0.03333333333333333,
                             56.39999999999808,
                             49.05,
                             9007199254740993.0,
                             static_cast<double>(0.1f),
                             static_cast<double>(3.3f),
                             static_cast<double>(-17.625f),
                             static_cast<double>(1e-30f),
                             std::nan(""),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    // Game times and racer coordinates as the trace writes them: sums of frame steps, float positions.
    double t = 0;
    for (int i = 0; i < 4000; ++i) {
        // Adding 1/60 repeatedly lets rounding errors build up, which gives values with long digit
        // strings that a directly computed i / 60.0 would not reach. The two strides below pick
        // 109 times and 76 coordinates out of the 4000 steps.
        t += 1.0 / 60;
        if (i % 37 == 0) d.push_back(t);
        // The arithmetic is done in float and widened last, so the double carries float rounding.
        if (i % 53 == 0) d.push_back(static_cast<double>(static_cast<float>(t) * 3.7f - 11.f));
    }
    return d;
}

TEST(TraceJson, DoublesReadAsTheJsonLibraryWritesThem) {
    // The comparison is between texts, so NaN can match here although it is unequal to itself as a
    // number.
    for (double v : TrickyDoubles()) EXPECT_EQ(Ours(v), Dump(Reference(v))) << v;
}

TEST(TraceJson, IntegersBooleansAndNullReadAsTheJsonLibraryWritesThem) {
    // The integer cases sit where a wrong type would show: the uint64 maximum does not fit in
    // int64, 3000000000 does not fit in a 32-bit int, and the two char-sized values must come out
    // as the numbers 200 and -5, not as characters.
    const std::vector<TraceValue> cases = {TraceValue(),
                                           TraceValue(true),
                                           TraceValue(false),
                                           TraceValue(0),
                                           TraceValue(-1),
                                           TraceValue(std::numeric_limits<std::int64_t>::min()),
                                           TraceValue(std::numeric_limits<std::int64_t>::max()),
                                           TraceValue(std::numeric_limits<std::uint64_t>::max()),
                                           TraceValue(static_cast<unsigned char>(200)),
                                           TraceValue(static_cast<signed char>(-5)),
                                           TraceValue(3000000000u)};
    for (const TraceValue& v : cases) EXPECT_EQ(Ours(v), Dump(Reference(v)));
}

TEST(TraceJson, StringsAreEscapedAsTheJsonLibraryEscapesThem) {
    std::string allAscii;
    // Starts at 1 because NUL has its own case below; it runs through every control character and
    // up to 127.
    for (int c = 1; c < 128; ++c) allAscii += static_cast<char>(c);
    // The length 12 keeps the text after the embedded NUL, where a plain literal would end the
    // string. The last four cases are malformed UTF-8 of different kinds: a lead byte followed by
    // a space, bytes that cannot occur in UTF-8, a sequence cut off by the end of the string, and
    // an encoded surrogate.
    const std::vector<std::string> cases = {"",
                                            "plain",
                                            "quote \" and backslash \\ and slash /",
                                            "tab\tnew\nline\rreturn\bback\fform",
                                            std::string("nul \0 inside", 12),
                                            "\x01\x1f\x7f",
                                            allAscii,
                                            "UTF-8: \xc3\xa9\xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x8f\x81",
                                            "\xe6\x9c\xaa\xe6\x89\xbe\xe5\x88\xb0: \"key\"\n",
                                            "broken \xc3 tail",
                                            "broken \xff\xfe bytes",
                                            "cut \xe4\xb8",
                                            "\xed\xa0\x80 surrogate"};
    for (const std::string& s : cases) EXPECT_EQ(Ours(s), Dump(Reference(s))) << s;
}

TEST(TraceJson, ObjectsAndArraysSortKeysAndKeepTheFirstOfEqualKeys) {
    TraceValue list = TraceValue::Array();
    for (int i = 0; i < 20; ++i) {  // more fields than the writer keeps on its stack
        TraceValue racer = TraceValue::Object();
        // The field names are added out of order, so the writer has to sort them: "", "B", "a",
        // "i", "state", then the "z" key, with uppercase before lowercase.
        racer.Add("z" + std::to_string(i), i * 0.25);
        racer.Add("i", i);
        racer.Add("a", TraceValue::Array({1, 2.5, "x", nullptr}));
        racer.Add("i", -1);  // a second "i": the first stays
        racer.Add("", "empty key");
        racer.Add("B", true);
        racer.Add("state", "Run");
        list.Push(racer);
    }
    TraceValue big = TraceValue::Object();
    // Forty fields share 23 keys. The count runs down, so the larger number comes first: 40 and 17
    // both map to "k17", and 40 is kept. Sorting is by text, which puts "k10" before "k2".
    for (int i = 40; i > 0; --i) big.Add("k" + std::to_string(i % 23), i);
    // The last case mixes a repeated key with a non-ASCII one. Bytes compare as unsigned, so the
    // order is "A", "a", "b", then the key starting with 0xc3; a signed comparison would put that
    // one first.
    const std::vector<TraceValue> cases = {TraceValue::Object(),
                                           TraceValue::Array(),
                                           TraceValue::Array({TraceValue::Array(), TraceValue::Object()}),
                                           {{"list", list}, {"n", 4}},
                                           big,
                                           {{"b", 1}, {"a", 2}, {"b", 3}, {"\xc3\xa9", 4}, {"A", 5}}};
    for (const TraceValue& v : cases) EXPECT_EQ(Ours(v), Dump(Reference(v)));
}

TEST(TraceJson, LinesMergeTheFieldsOverTheBaseKeys) {
    struct Case {
        long frame;
        double t, rt;
        const char* ev;
        TraceValue fields;
    };
    // The "weird" event replaces base keys: its first "f" takes the place of frame 7, its second
    // "f" is dropped as a duplicate, and "ev" becomes the number 3. The null and the array fields
    // add nothing to the line.
    const std::vector<Case> cases = {
        {0, 0.0, 0.0, "boot", TraceValue()},
        {2, 1.0 / 30, 0.189175216, "stage", {{"level", 20}, {"key", "1020"}, {"hasKey", false}}},
        {7, 0.1, 1e-5, "weird", {{"f", "frame field"}, {"ev", 3}, {"zz", 1}, {"f", 9}}},
        {-3, -0.0, 12.5, "log", {{"level", "warn"}, {"msg", "line\nwith \"quotes\" \xe4\xb8\xad"}}},
        {123456789, 2057.3999999, 3.0, "array fields are not merged", TraceValue::Array({1, 2})},
    };
    for (const Case& c : cases) {
        nlohmann::json line = {{"f", c.frame}, {"t", c.t}, {"rt", c.rt}, {"ev", c.ev}};
        if (c.fields.GetKind() == TraceValue::Kind::Object) {
            const nlohmann::json extra = Reference(c.fields);
            // Assignment through operator[] overwrites, unlike the emplace in Reference: among the
            // fields the first of equal keys wins, but a field wins over a base key of the same
            // name.
            for (auto it = extra.begin(); it != extra.end(); ++it) line[it.key()] = it.value();
        }
        std::string out;
        TraceJson::AppendLine(out, c.frame, c.t, c.rt, c.ev, c.fields);
        EXPECT_EQ(out, Dump(line));
    }
}

}  // namespace
