#pragma once

namespace vx {

/// The app's Android-side vibration object, reached through the bridge to Android objects. The desktop
/// and browser builds have no such object: each call writes one info line to the log and the `vibrate`
/// trace event with the call's integers as `args`, and buzzes the device where it can (a phone's
/// browser). Main thread only.
class VibrationBridge {
public:
    /// Creates the Android-side object (its constructor takes no arguments); keep it for the run.
    VibrationBridge();
    /// Calls the object's method "StartShock" with its two integers (the game sends 40 and 1); traced
    /// as `vibrate` with `args` [a, b].
    void StartShock(int a, int b) const;
    /// The engine's own one-shot device vibration (no arguments); traced as `vibrate` with `args` [].
    static void DeviceVibrate();
    /// Vibration calls (StartShock and DeviceVibrate) since start; tests read it.
    static int CallCount();
};

}  // namespace vx
