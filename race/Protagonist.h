#pragma once
#include <glm/vec3.hpp>

#include "platform/app/Input.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEventHub.h"
#include "race/BodyState.h"
#include "race/ProtagonistData.h"

/// The racer: the player's and the rivals' alike. Holds the state machine, the per-frame speed control
/// and the tap.
class Protagonist : public vx::Component {
public:
    /// Seconds for which taps are ignored after a knock-back.
    static constexpr float backBackNoClickTime = 0.3f;
    /// Seconds of tap lock left.
    float noClickDetlaTime = 0.f;
    /// Set when the racer crossed the finish; stops the speed control.
    bool passEndPoint = false;
    /// Speed bonus from speed-up rings.
    float speedUp = 0.f;
    /// Factor on the running speed while a pole is carried.
    float trebboRatio = 1.f;

    /// Set-up by the stage right after spawning.
    void InitData(const ProtagonistData& data);
    /// Puts the racer into Run (race start).
    void StartGame();
    BodyState bodyState() const { return _bodyState; }
    /// Runs the state entry for `s`, then stores it.
    void bodyState(BodyState s);
    float DecelerateRatio() const { return _decelerateRatio; }
    void DecelerateRatio(float r) { _decelerateRatio = r; }
    ProtagonistData& Data() { return data; }
    const ProtagonistData& Data() const { return data; }
    bool IsPlayer() const { return data.aiType == AIType::Player; }
    /// The tap; the arguments are ignored (rivals and the tutorial pass none).
    void OnPointerClick(const vx::PointerEvent& e, vx::PointerEventHub& hub);
    void OnPointerClick();
    /// The rigid body's velocity.
    glm::vec3 Velocity() const;
    /// The racer's finish.
    void PlayerSuccess();

    void OnDestroyed() override;

protected:
    /// Writes the state field without the state entry (springboards), tracing the change.
    void WriteState(BodyState s);
    /// Index of this racer in the current stage's list, -1 when none.
    int RacerIndex() const;

    BodyState _bodyState = BodyState::Ready;
    float _decelerateRatio = 1.f;
    ProtagonistData data;
    bool _subscribed = false;
};
