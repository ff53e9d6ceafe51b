/*
 * Emits one "analytics" trace record named "start", carrying the Android package name as its appId
 * parameter.
 */
#include "services/AppsFlyerEventHelper.h"

#include "platform/app/Trace.h"

void AppsFlyerEventHelper::Init(const std::string& /*iosAppId: not used on Android*/,
                                const std::string& androidPackageName) {
    vx::Trace::Emit("analytics",
                    {{"sdk", "appsflyer"}, {"name", "start"}, {"params", {{"appId", androidPackageName}}}});
}
