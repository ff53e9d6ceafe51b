#pragma once
#include <string>

/// Starts the attribution service. The desktop build has no such service: each call is traced.
class AppsFlyerEventHelper {
public:
    static void Init(const std::string& iosAppId, const std::string& androidPackageName);
};
