/*
 * Runs vx::Trace as a whole: events are emitted into a trace file in a temporary directory, the
 * file is closed and read back, and its lines are compared with literal JSON once EventText has
 * removed the frame and clock values. The second test follows events to an observer, with and
 * without an open file. Trace keeps its file and observers in static state shared by the tests, so
 * a test closes or removes what it opened or added.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "tests/TempDir.h"

namespace {

// The lines of a trace with the frame and the two clocks taken out, so that only the event's own text is
// compared.
std::vector<std::string> EventText(const std::filesystem::path& file) {
    // The pattern needs a leading comma, which these keys have because "ev" sorts before them:
    // {"ev":"boot","f":0,"rt":0.1,"t":0.0} becomes {"ev":"boot"}. The raw string needs its own
    // delimiter, since the pattern itself contains )" and would end a plain one early.
    static const std::regex clocks(R"re(,"(f|rt|t)":[^,}]*)re");
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(std::regex_replace(line, clocks, ""));
    return out;
}

TEST(TraceTest, ValuesAreWrittenAsCompactJsonWithSortedKeys) {
    const vxtest::TempDir dir("vx_trace");
    ASSERT_TRUE(vx::Trace::Open((dir / "t.jsonl").string()));
    vx::TraceValue list = vx::TraceValue::Array();
    list.Push({{"i", std::size_t{0}}, {"x", 0.1f}, {"state", "Run"}});
    list.Push({{"i", std::size_t{1}}, {"x", -2.5}, {"state", std::string("Die")}});
    // Starts as a default value, and Add makes it an object; an array here would not be merged
    // into the event's line.
    vx::TraceValue racers;
    racers.Add("list", std::move(list));
    struct Event {
        const char* ev;
        vx::TraceValue fields;
        const char* want;
    };
    // The wanted texts show "ev" sorted in among the fields, not put first: "args" comes before
    // it. A whole float keeps its fraction (280.0), and 0.1f prints with its widened digits. The
    // bad UTF-8 case uses an ordinary literal because \x escapes are not processed in a raw
    // string.
    const Event events[] = {
        {"boot", {}, R"({"ev":"boot"})"},
        {"stage",
         {{"level", 3}, {"key", "1003"}, {"hasKey", true}, {"totalDistance", 280.f}},
         R"({"ev":"stage","hasKey":true,"key":"1003","level":3,"totalDistance":280.0})"},
        {"racers", racers,
         R"({"ev":"racers","list":[{"i":0,"state":"Run","x":0.10000000149011612},{"i":1,"state":"Die","x":-2.5}]})"},
        {"store", {{"key", "Coins"}, {"value", nullptr}}, R"({"ev":"store","key":"Coins","value":null})"},
        {"limits",
         {{"lo", INT64_MIN}, {"hi", UINT64_MAX}},
         R"({"ev":"limits","hi":18446744073709551615,"lo":-9223372036854775808})"},
        {"analytics",
         {{"params", vx::TraceValue::Object()}, {"args", vx::TraceValue::Array({7})}},
         R"({"args":[7],"ev":"analytics","params":{}})"},
        {"nested", {{"params", {{"fb_level", "12"}}}}, R"({"ev":"nested","params":{"fb_level":"12"}})"},
        {"escapes",
         {{"msg", "a \"quote\"\n\ttab \\ \x01"}},
         R"({"ev":"escapes","msg":"a \"quote\"\n\ttab \\ \u0001"})"},
        {"bad utf8", {{"msg", "ok \xff end"}}, "{\"ev\":\"bad utf8\",\"msg\":\"ok \xef\xbf\xbd end\"}"},
        {"first key wins", {{"k", 1}, {"k", 2}}, R"({"ev":"first key wins","k":1})"},
    };
    for (const Event& e : events) vx::Trace::Emit(e.ev, e.fields);
    // A warning logged while a trace is open becomes a "log" event in it, which accounts for the
    // one extra line expected below.
    vx::Log::Warn("lap {}", 2);
    // Closing comes before reading, so that the lines are complete in the file.
    vx::Trace::Close();
    const std::vector<std::string> lines = EventText(dir / "t.jsonl");
    // Stops the test on a wrong count, since the loop below indexes lines by event.
    ASSERT_EQ(lines.size(), std::size(events) + 1);
    for (size_t i = 0; i < std::size(events); ++i) EXPECT_EQ(lines[i], events[i].want) << events[i].ev;
    EXPECT_EQ(lines.back(), R"({"ev":"log","level":"warn","msg":"lap 2"})");
}

// Observers see what a trace file would hold, with or without one; their own events go nowhere.
TEST(TraceTest, ObserversSeeEveryEventUntilRemovedAndCannotAddTheirOwn) {
    const vxtest::TempDir dir("vx_trace");
    std::vector<std::string> seen;
    EXPECT_FALSE(vx::Trace::Enabled());
    // The Emit inside the callback would call the observer again without end if it were delivered.
    // The expected lists hold no "echo", neither in seen nor in the file.
    const int id = vx::Trace::AddObserver([&](std::string_view ev, double, const vx::TraceValue& fields) {
        seen.push_back(std::string(ev) + ":" + std::to_string(fields.Fields().size()));
        vx::Trace::Emit("echo");
    });
    EXPECT_TRUE(vx::Trace::Enabled());
    vx::Trace::Emit("alone", {{"level", 1}});
    ASSERT_TRUE(vx::Trace::Open((dir / "t.jsonl").string()));
    vx::Trace::Emit("filed");
    vx::Trace::Close();
    vx::Trace::RemoveObserver(id);
    // Removing an id that was not handed out here must have no effect.
    vx::Trace::RemoveObserver(id + 100);
    EXPECT_FALSE(vx::Trace::Enabled());
    vx::Trace::Emit("unseen");
    EXPECT_EQ(seen, (std::vector<std::string>{"alone:1", "filed:0"}));
    EXPECT_EQ(EventText(dir / "t.jsonl"), std::vector<std::string>{R"({"ev":"filed"})"});
}

}  // namespace
