/*
 * Turns events into JSON lines in one file and hands each event to the registered observers. Open
 * restarts the real-time clock and adds a log sink that feeds log messages into Emit; Close
 * removes the sink and ends the file. Events of both sorts go through Emit, observers first, then
 * the file.
 */
#include "platform/core/Trace.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TraceJson.h"

namespace vx {
namespace {
std::chrono::steady_clock::time_point s_start = std::chrono::steady_clock::now();
int s_logSink = 0;
std::vector<std::pair<int, Trace::Observer>> s_observers;
int s_lastObserver = 0;

// One line's text, kept between lines so that a steady trace does not allocate.
std::string s_line;

}  // namespace

bool Trace::Open(const std::string& path) {
    Close();
    _file = std::fopen(path.c_str(), "w");
    if (!_file) {
        Log::Error("cannot write the trace file {}", path);
        return false;
    }
    s_start = std::chrono::steady_clock::now();
    s_logSink = Log::AddSink([](LogLevel level, std::string_view msg) {
        Emit("log", {{"level", Log::LevelName(level)}, {"msg", msg}});
    });
    return true;
}

bool Trace::Close() {
    if (!_file) return true;
    // Open overwrites s_logSink, so the old sink must go before that, or a reopened trace would
    // get log lines twice.
    Log::RemoveSink(s_logSink);
    // Emit does not check its writes; the stream's error flag is sticky, so an earlier failure
    // still shows here.
    const bool ok = std::fflush(_file) == 0 && !std::ferror(_file);
    const bool closed = std::fclose(_file) == 0;
    _file = nullptr;
    return ok && closed;
}

void Trace::Flush() {
    if (_file) std::fflush(_file);
}

void Trace::Emit(const char* ev, const TraceValue& fields) {
    // _writing drops an event raised while another is being handled, such as a log line from an
    // observer, which would otherwise re-enter Notify.
    if (!Enabled() || _writing) return;
    _writing = true;
    if (_observed) Notify(ev, fields);
    if (!_file) {
        _writing = false;
        return;
    }
    const double rt = std::chrono::duration<double>(std::chrono::steady_clock::now() - s_start).count();
    s_line.clear();
    TraceJson::AppendLine(s_line, Time::FrameCount(), Time::GameTime(), rt, ev ? ev : "", fields);
    s_line += '\n';
    std::fwrite(s_line.data(), 1, s_line.size(), _file);
    _writing = false;
}

int Trace::AddObserver(Observer observer) {
    s_observers.emplace_back(++s_lastObserver, std::move(observer));
    _observed = true;
    return s_lastObserver;
}

void Trace::RemoveObserver(int id) {
    std::erase_if(s_observers, [id](const auto& o) { return o.first == id; });
    _observed = !s_observers.empty();
}

void Trace::Notify(const char* ev, const TraceValue& fields) {
    const double t = Time::GameTime();
    for (const auto& o : s_observers) o.second(ev, t, fields);
}

}  // namespace vx
