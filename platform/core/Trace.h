#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/TraceValue.h"

namespace vx {

/// The run's trace: one JSON line per event with frame `f`, game time `t`, real time `rt` and `ev`.
/// The same seed and input give the same lines apart from `rt`.
class Trace {
public:
    /// Opens the trace file; false (and an error log) when it cannot be written.
    static bool Open(const std::string& path);
    /// Closes the trace file; false when any line of it could not be written (the file is incomplete).
    static bool Close();
    /// True when events are wanted: a trace file is open or an observer listens.
    static bool Enabled() { return _file != nullptr || _observed; }
    /// Writes one event with the fields of an object (`{{"level", 3}, {"key", k}}`); null means none.
    /// Check Enabled() first on hot paths so that no fields are built for nothing.
    static void Emit(const char* ev, const TraceValue& fields = {});
    /// Receives each event as it is emitted: its name, game time `t` (s) and fields, as in the line written.
    /// It only reads (an event it emits is dropped) and must not throw.
    using Observer = std::function<void(std::string_view ev, double t, const TraceValue& fields)>;
    /// Adds an observer of every later event, with or without a trace file (log lines reach it only while a
    /// file is open); returns the id RemoveObserver takes. Not from inside an observer.
    static int AddObserver(Observer observer);
    /// Removes the observer with this id (not from inside an observer); an unknown id does nothing.
    static void RemoveObserver(int id);
    /// Hands the lines written so far to the system, so that they outlive a killed process.
    static void Flush();
    /// Racer snapshot period in frames (--trace-every).
    static int Every() { return _every; }
    static void SetEvery(int n) { _every = n > 0 ? n : 10; }

private:
    static inline std::FILE* _file = nullptr;
    static inline int _every = 10;
    static inline bool _writing = false;
    static inline bool _observed = false;

    static void Notify(const char* ev, const TraceValue& fields);
};

}  // namespace vx
