#include "platform/app/Trace.h"

#include <chrono>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace vx {
namespace {
std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();
int g_logSink = 0;
}  // namespace

bool Trace::Open(const std::string& path) {
    Close();
    _file = std::fopen(path.c_str(), "w");
    if (!_file) {
        Log::Error("cannot write the trace file {}", path);
        return false;
    }
    g_start = std::chrono::steady_clock::now();
    g_logSink = Log::AddSink([](LogLevel level, std::string_view msg) {
        Emit("log", {{"level", Log::LevelName(level)}, {"msg", std::string(msg)}});
    });
    return true;
}

void Trace::Close() {
    if (!_file) return;
    Log::RemoveSink(g_logSink);
    std::fclose(_file);
    _file = nullptr;
}

void Trace::Emit(const char* ev, const nlohmann::json& fields) {
    if (!_file || _writing) return;
    _writing = true;
    const double rt = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
    nlohmann::json line = {{"f", Time::FrameCount()}, {"t", Time::GameTime()}, {"rt", rt}, {"ev", ev}};
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(text.c_str(), _file);
    std::fputc('\n', _file);
    _writing = false;
}

}  // namespace vx
