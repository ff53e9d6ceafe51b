#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/ui/Input.h"

namespace vx {

/// Scripted input from a file, one event a line: "SECONDS tap|press|release" or "SECONDS click UI/PATH" (the
/// path is the rest of the line, spaces included).
class InputScript {
public:
    /// Parses the script; false with a one-line reason on a bad line.
    bool Load(const std::string& file, std::string& error);
    /// Why `file` cannot be a script (not a regular file, larger than MostBytes, unreadable), or empty.
    static std::string Refusal(const std::string& file);
    /// The largest script read: far beyond any hand-written or recorded one.
    static constexpr size_t MostBytes = 16u << 20;
    /// Parses script text, replacing any events loaded before; false with a one-line reason.
    bool Parse(const std::string& text, std::string& error);
    /// Queues every event due at real time `now`.
    void Pump(double now);
    /// Events not yet queued.
    size_t Remaining() const { return _events.size() - _next; }

private:
    struct Timed {
        double at;
        PointerEvent e;
        bool tap;
    };
    std::vector<Timed> _events;
    size_t _next = 0;
};

}  // namespace vx
