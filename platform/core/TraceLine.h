#pragma once
#include <string>
#include <string_view>

#include "platform/core/TraceValue.h"

namespace vx {

/// One line of a trace file read back: the event as an observer of the run saw it.
class TraceLine {
public:
    std::string ev;     ///< event name
    double t = 0;       ///< game time of the event (s)
    TraceValue fields;  ///< the event's own fields (an object; `f`, `t`, `rt` and `ev` are taken out)

    /// Reads one JSON line; false with a one-line reason when it is not an object with a string `ev`.
    static bool Parse(std::string_view text, TraceLine& out, std::string& error);
};

}  // namespace vx
