#pragma once
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/RaycastHit.h"

class Protagonist;

/// A rival's decisions: when to jump, double-jump and plant the pole, and holding back a rival that ran
/// too far ahead of the player. It acts only by tapping, as a player would.
class AIDecision : public vx::Component {
public:
    /// The racer this component drives.
    vx::Ref<Protagonist> player;
    /// Countdown to the next running decision, seconds.
    float thinkTime = 0;
    /// True while a delayed tap is pending.
    bool isDecision = false;
    /// Seconds between the two taps of a vault.
    float poleJumpDelay = 0.5f;
    /// Nearest hit of the last look-ahead ray, none when it met nothing.
    std::optional<vx::RaycastHit> hit;

    /// Binds the racer and draws the first decision time in [3, 5] s.
    void Init(Protagonist* p);
    void OnEnable() override { isDecision = false; }
    void OnFrame() override;

private:
    void RunningDecision();
};
