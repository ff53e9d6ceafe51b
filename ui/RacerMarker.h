#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace vx {
class RectTransform;
}

/// The "this one is you" marker: keeps its UI rectangle over the head of the player's racer (racer 0 of
/// the current stage) as the race camera sees it, bobbing gently on real time, and hides while the racer
/// is off screen or there is no stage. Its parent must be a full-screen rectangle. With `autoPlace` off the
/// owner places it (the race HUD does, before it keeps its popups clear of each other).
class RacerMarker : public vx::Component {
public:
    /// World units above the racer's origin.
    float height = 3.1f;
    /// Canvas units of the bob, up and down.
    float bob = 10.f;
    /// Places itself in every late frame step.
    bool autoPlace = true;

    /// Moves the marker over the player's racer and shows it when the racer's head is on screen; returns
    /// whether it is shown. Uses the last UI layout.
    bool Place();
    /// The point of `frame`'s local space over world point `world` as the main camera sees it now; false
    /// when the point is behind the camera or off screen, or there is no camera (then `local` may be unset).
    static bool WorldToFrame(const vx::RectTransform& frame, const glm::vec3& world, glm::vec2& local);

    void OnLateFrame() override;
};
