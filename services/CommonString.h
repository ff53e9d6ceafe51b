#pragma once

/// Product identifiers the outside services are started with.
struct CommonString {
    /// The app's id in the iOS store.
    static constexpr const char* THIS_APP_ID = "6740213587";
    /// The Android package name.
    static constexpr const char* PACKAGE_NAME = "com.mirthwick.vexalune";
};
