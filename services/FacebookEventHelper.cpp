/*
 * Turns each app event into an "analytics" trace record; an event without parameters still carries
 * an empty object.
 */
#include "services/FacebookEventHelper.h"

#include <string>

#include "platform/app/Trace.h"

void FacebookEventHelper::TrackAppActivateEvent() {
    vx::Trace::Emit("analytics",
                    {{"sdk", "facebook"}, {"name", "activate"}, {"params", vx::TraceValue::Object()}});
}

// The level is sent as text, so 12 becomes "12".
void FacebookEventHelper::TrackLevelAchievedEvent(int level) {
    vx::Trace::Emit("analytics", {{"sdk", "facebook"},
                                  {"name", "fb_mobile_level_achieved"},
                                  {"params", {{"fb_level", std::to_string(level)}}}});
}
