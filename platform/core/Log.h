#pragma once
#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FormatArg.h"

namespace vx {

enum class LogLevel { Info, Warn, Error };

/// The engine log. Sinks (trace, tests) see every line. Messages are `{}` formats (see vx::Format); a
/// malformed one is logged as its raw text.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    /// `Log::Info("loaded {} stages in {:.1f} ms", n, ms)`.
    template <class... A>
    static void Info(std::string_view format, const A&... args) {
        WriteFormat(LogLevel::Info, format, std::array<FormatArg, sizeof...(A)>{FormatArg(args)...});
    }
    /// A warning line: something is off and the game carries on.
    template <class... A>
    static void Warn(std::string_view format, const A&... args) {
        WriteFormat(LogLevel::Warn, format, std::array<FormatArg, sizeof...(A)>{FormatArg(args)...});
    }
    /// An error line: content or I/O failed and was handled.
    template <class... A>
    static void Error(std::string_view format, const A&... args) {
        WriteFormat(LogLevel::Error, format, std::array<FormatArg, sizeof...(A)>{FormatArg(args)...});
    }

    /// Formats `format` with `args` and writes the line at the given level.
    static void WriteFormat(LogLevel level, std::string_view format, std::span<const FormatArg> args);
    /// Writes one line at the given level to the console and every sink.
    static void Write(LogLevel level, std::string_view msg);
    /// Adds a sink; returns its id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Console output on or off (tests keep it quiet).
    static void SetConsole(bool on);
    static const char* LevelName(LogLevel level);
};

/// Collects log lines while alive (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    struct Line {
        LogLevel level;
        std::string msg;
    };
    const std::vector<Line>& Lines() const { return _lines; }
    /// Number of lines at `level` whose text contains `part`.
    int Count(LogLevel level, std::string_view part = {}) const;
    bool Contains(std::string_view part) const;

private:
    std::vector<Line> _lines;
    int _id;
};

}  // namespace vx
