/*
 * Compares vx::Format and the log built on it with fixed expected strings. A table of calls covers
 * each argument kind and spec, then two tests send lines through vx::Log and read them back from a
 * LogCapture. Both paths keep one rule: a format string that cannot be applied to its arguments
 * comes back unchanged as raw text, so a bad call neither throws nor loses the message.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "platform/core/FormatArg.h"
#include "platform/core/Log.h"

namespace {

enum Lane { LaneLeft, LaneRight };
// The underlying type is a character type, so this checks that an enum prints as the number 3 and
// not as the character with code 3.
enum class Gear : unsigned char { Low = 3 };

struct Case {
    const char* name;
    // Filled while the table is built, so all Format calls have run before the first comparison.
    std::string got;
    const char* want;
};

TEST(FormatTest, EachArgumentKindAndSpecWritesAsTheLogAlwaysHas) {
    const std::string name = "Player_AI";
    const char* cue = "BGM:bg1";
    // A null of type const char* takes a different path from the nullptr literal: it falls back to
    // the raw "{}", while nullptr prints as 0x0.
    const char* none = nullptr;
    const Case cases[] = {
        {"no arguments", vx::Format("plain text"), "plain text"},
        {"escaped braces", vx::Format("{{}} {}", 1), "{} 1"},
        {"int and string", vx::Format("{} of {}", 3, name), "3 of Player_AI"},
        {"view and C string", vx::Format("{}/{}", std::string_view("Prefabs"), cue), "Prefabs/BGM:bg1"},
        {"bool", vx::Format("{} {}", true, false), "true false"},
        {"char as itself and as code", vx::Format("{} {:d}", 'a', 'a'), "a 97"},
        {"signed char is a number", vx::Format("{}", static_cast<signed char>(-5)), "-5"},
        {"integer limits", vx::Format("{} {}", LLONG_MIN, ULLONG_MAX),
         "-9223372036854775808 18446744073709551615"},
        {"float keeps its shortest form", vx::Format("{}", 0.1f), "0.1"},
        {"float widened to double", vx::Format("{}", static_cast<double>(0.1f)), "0.10000000149011612"},
        {"double", vx::Format("{}", 280.0), "280"},
        {"precision", vx::Format("{:.1f} ms", 2.26), "2.3 ms"},
        {"width and fill", vx::Format("[{:>4}] [{:<3}]", 7, "ab"), "[   7] [ab ]"},
        {"hex", vx::Format("{:#x}", 255u), "0xff"},
        {"enums as numbers", vx::Format("{} {}", LaneRight, Gear::Low), "1 3"},
        {"null pointer", vx::Format("{}", nullptr), "0x0"},
        {"positional", vx::Format("{1} {0}", "a", "b"), "b a"},
        {"too few arguments", vx::Format("{} and {}", 1), "{} and {}"},
        {"unclosed brace", vx::Format("lap {", 1), "lap {"},
        {"option that does not fit", vx::Format("{:d}", name), "{:d}"},
        {"null C string", vx::Format("{}", none), "{}"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(FormatTest, TheLogFormatsAndFallsBackToTheRawText) {
    vx::LogCapture log;
    vx::Log::Info("loaded {} stages in {:.2f} s", 50, 1.5);
    vx::Log::Warn("missing {} and {}", "only one");
    // Formatting runs even without arguments, which is why the doubled braces collapse to single
    // ones.
    vx::Log::Error("braces {{ok}}");
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].msg, "loaded 50 stages in 1.50 s");
    EXPECT_EQ(log.Lines()[1].level, vx::LogLevel::Warn);
    EXPECT_EQ(log.Lines()[1].msg, "missing {} and {}");
    EXPECT_EQ(log.Lines()[2].msg, "braces {ok}");
}

// Lines are formatted into a string the log keeps: one logged from inside a sink must not overwrite the line
// the later sinks are still being handed.
TEST(FormatTest, ALineLoggedFromASinkLeavesTheLineBeingWrittenWhole) {
    const int nested = vx::Log::AddSink([](vx::LogLevel, std::string_view m) {
        // The nested text does not start with "outer", so the sink does not log again when it is
        // handed its own line. The text is longer than "outer 1", so an overwrite would show.
        if (m.starts_with("outer")) vx::Log::Warn("a much longer line logged from inside a sink, {}", 12345);
    });
    vx::LogCapture log;  // added after the sink above, so it is handed each line after it
    vx::Log::Info("outer {}", 1);
    vx::Log::Info("next {}", 2);
    vx::Log::RemoveSink(nested);
    // Two lines and not three: the warning logged from inside the sink does not reach the capture.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].msg, "outer 1");
    EXPECT_EQ(log.Lines()[1].msg, "next 2");
}

}  // namespace
