#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <iterator>
#include <map>
#include <vector>

#include "platform/core/EnumName.h"

namespace vx {
namespace {

struct LogState {
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool console = true;
    bool writing = false;  // a sink that logs must not recurse
    std::vector<int> ids;  // the sinks' ids during a write, kept with its room
    std::shared_ptr<spdlog::logger> logger;
};

LogState& State() {
    static LogState s;
    if (!s.logger) {
        s.logger = spdlog::stderr_color_st("vexalune");
        s.logger->set_pattern("[%L] %v");
        // Only the first character counts, and SetConsole can still switch the console back on
        // later.
        if (const char* quiet = std::getenv("VX_QUIET_LOG"); quiet && *quiet == '1') s.console = false;
    }
    return s;
}

}  // namespace

void Log::WriteFormat(LogLevel level, std::string_view format, std::span<const FormatArg> args) {
    // Lines are formatted into one string per thread that keeps its room, so logging in a frame allocates
    // nothing once the string has grown; a line logged while one is being written gets its own string.
    thread_local std::string t_line;
    thread_local bool t_busy = false;
    if (t_busy) {
        Write(level, FormatList(format, args));
        return;
    }
    struct Busy {
        Busy() { t_busy = true; }
        ~Busy() { t_busy = false; }
    } busy;
    FormatListTo(t_line, format, args);
    Write(level, t_line);
}

void Log::Write(LogLevel level, std::string_view msg) {
    LogState& s = State();
    if (s.console) {
        switch (level) {
            case LogLevel::Info:
                s.logger->info(msg);
                break;
            case LogLevel::Warn:
                s.logger->warn(msg);
                break;
            case LogLevel::Error:
                s.logger->error(msg);
                break;
        }
    }
    if (s.writing) return;
    s.writing = true;
    // Copy the ids first: a sink may remove itself.
    std::vector<int>& ids = s.ids;
    ids.clear();
    for (auto& [id, sink] : s.sinks) ids.push_back(id);
    for (int id : ids) {
        auto it = s.sinks.find(id);
        if (it != s.sinks.end()) it->second(level, msg);
    }
    s.writing = false;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    State().sinks.erase(id);
}

void Log::SetConsole(bool on) {
    State().console = on;
}

namespace {
constexpr const char* kLevelNames[] = {"info", "warn", "error"};
static_assert(std::size(kLevelNames) == static_cast<size_t>(LogLevel::Error) + 1);
}  // namespace

const char* Log::LevelName(LogLevel level) {
    return EnumName(level, kLevelNames, "info");
}

LogCapture::LogCapture() {
    // The text is copied because the view may not outlast the call. The sink holds this object's
    // address, so the destructor has to remove it.
    _id = Log::AddSink([this](LogLevel l, std::string_view m) { _lines.push_back({l, std::string(m)}); });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(_id);
}

// An empty `part` is found at position 0 of any text, so the default counts every line of the
// level.
int LogCapture::Count(LogLevel level, std::string_view part) const {
    int n = 0;
    for (const Line& l : _lines)
        if (l.level == level && l.msg.find(part) != std::string::npos) ++n;
    return n;
}

bool LogCapture::Contains(std::string_view part) const {
    for (const Line& l : _lines)
        if (l.msg.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace vx
