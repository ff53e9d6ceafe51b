/*
 * Reads the time through one replaceable function shared by all callers, or from the system clock
 * while that is empty.
 */
#include "platform/core/WallClock.h"

#include <utility>

namespace vx {

namespace {
WallClock::Source s_source;
}  // namespace

WallClock::TimePoint WallClock::Now() {
    return s_source ? s_source() : std::chrono::system_clock::now();
}

void WallClock::SetSource(Source source) {
    s_source = std::move(source);
}

}  // namespace vx
