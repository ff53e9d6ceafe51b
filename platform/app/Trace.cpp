/*
 * Turns events into JSON lines in the trace file and passes the same events to observers. Emit is
 * the one path for both: observers run first, then the line is built from the frame, the times and
 * the event's fields. While a file is open, a log sink also feeds log messages into Emit as "log"
 * events. The _writing flag spans the whole of Emit, so an event raised from within it is dropped
 * instead of recursing.
 */
#include "platform/app/Trace.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace vx {
namespace {
std::chrono::steady_clock::time_point s_start = std::chrono::steady_clock::now();
int s_logSink = 0;
std::vector<std::pair<int, Trace::Observer>> s_observers;
int s_lastObserver = 0;

// The lines are written by nlohmann so that keys stay sorted and numbers and escapes read as they always
// have.
nlohmann::json ToJson(const TraceValue& v) {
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
            nlohmann::json a = nlohmann::json::array();
            a.get_ref<nlohmann::json::array_t&>().reserve(v.Items().size());
            for (const TraceValue& item : v.Items()) a.push_back(ToJson(item));
            return a;
        }
        case TraceValue::Kind::Object: {
            nlohmann::json o = nlohmann::json::object();
            // The first of two equal keys wins, as in a brace-built object.
            for (const TraceField& f : v.Fields()) o.emplace(f.key, ToJson(f.value));
            return o;
        }
    }
    return nullptr;
}

}  // namespace

bool Trace::Open(const std::string& path) {
    // Ends an earlier trace first, so that its file and log sink are not left behind when both
    // handles are overwritten.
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
    // Removed before the file closes, so that log messages stop turning into events from here on.
    Log::RemoveSink(s_logSink);
    // Emit does not check its writes, so ferror is what reveals an earlier one that failed. The
    // file is closed even when this is false, and with no file open Close returns true.
    const bool ok = std::fflush(_file) == 0 && !std::ferror(_file);
    const bool closed = std::fclose(_file) == 0;
    _file = nullptr;
    return ok && closed;
}

void Trace::Flush() {
    if (_file) std::fflush(_file);
}

void Trace::Emit(const char* ev, const TraceValue& fields) {
    if (!Enabled() || _writing) return;
    _writing = true;
    if (_observed) Notify(ev, fields);
    if (!_file) {
        _writing = false;
        return;
    }
    const double rt = std::chrono::duration<double>(std::chrono::steady_clock::now() - s_start).count();
    nlohmann::json line = {{"f", Time::FrameCount()}, {"t", Time::GameTime()}, {"rt", rt}, {"ev", ev}};
    if (fields.GetKind() == TraceValue::Kind::Object) {
        // Fields are merged over the standard keys, so a field named "t" would replace the game
        // time. Keys come out sorted: event "lap" at frame 120 with n = 2 starts
        // {"ev":"lap","f":120,"n":2. Values that are not objects add nothing.
        nlohmann::json extra = ToJson(fields);
        for (auto it = extra.begin(); it != extra.end(); ++it) line[it.key()] = std::move(it.value());
    }
    // Indent -1 keeps an event on one line, and newlines inside strings are escaped. Invalid UTF-8
    // is replaced rather than thrown on, as an exception here would leave _writing set and silence
    // later events.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(text.c_str(), _file);
    std::fputc('\n', _file);
    _writing = false;
}

// Ids start at 1 and are not reused after a removal, so an old id cannot remove a newer observer.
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
