#pragma once
#include <spdlog/fmt/fmt.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

enum class LogLevel { Info, Warn, Error };

/// The engine log (over spdlog). Sinks (trace, tests) see every line.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Warn(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Warn, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }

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
