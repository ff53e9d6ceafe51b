#pragma once
#include <cstdio>
#include <string>

#include "platform/app/TraceValue.h"

namespace vx {

/// The run's trace: one JSON line per event with frame `f`, game time `t`, real time `rt` and `ev`.
/// The same seed and input give the same lines apart from `rt`.
class Trace {
public:
    /// Opens the trace file; false (and an error log) when it cannot be written.
    static bool Open(const std::string& path);
    static void Close();
    static bool Enabled() { return _file != nullptr; }
    /// Writes one event with the fields of an object (`{{"level", 3}, {"key", k}}`); null means none.
    /// Check Enabled() first on hot paths so that no fields are built for nothing.
    static void Emit(const char* ev, const TraceValue& fields = {});
    /// Hands the lines written so far to the system, so that they outlive a killed process.
    static void Flush();
    /// Racer snapshot period in frames (--trace-every).
    static int Every() { return _every; }
    static void SetEvery(int n) { _every = n > 0 ? n : 10; }

private:
    static inline std::FILE* _file = nullptr;
    static inline int _every = 10;
    static inline bool _writing = false;
};

}  // namespace vx
