#pragma once

/// App events for the social service. The desktop build has no such service: each call is traced.
class FacebookEventHelper {
public:
    static void TrackAppActivateEvent();
    static void TrackLevelAchievedEvent(int level);
};
