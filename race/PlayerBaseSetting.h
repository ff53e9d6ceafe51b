#pragma once
#include <glm/vec3.hpp>
#include <memory>

/// Every number that shapes how racers move (tuning asset "PlayerBaseSetting"); the defaults below apply
/// when the asset is missing. Speeds in units/s, +z down the track, +y up.
class PlayerBaseSetting {
public:
    /// The shared instance, loaded on first use.
    static PlayerBaseSetting& inst();

    glm::vec3 normalMoveSpeed{0, 0, 3};   ///< only z is read: base target forward speed
    glm::vec3 normalMoveForce{0, 0, 30};  ///< pushed each frame a running racer is below its target
    float beatBack = -10;                 ///< forward velocity after a knock-back
    glm::vec3 jumpSpeed{0, 10, 10};       ///< jump velocity; z scaled by the decelerate ratio
    glm::vec3 doubleJumpSpeed{0, 10, 10};
    glm::vec3 poleJumpSpeed{0, 18, 10};
    float ReviveDistance = -10;      ///< z offset from the place of death to the revival
    float speedUpValue = 5;          ///< one ring's boost
    float speedUpTime = 3;           ///< seconds until one ring's boost is taken off
    float speedUpAddFeildView = 15;  ///< degrees added to the camera's view while boosted
    float TrebboRatioConst = 0.7f;   ///< speed factor while a pole is carried
    float ThinkTime = 1;             ///< rivals: seconds between jump decisions
    int JumpOdds = 50;
    int doubleJump = 100;
    float jumpTodoubleDelay = 0.6f;
    float surpassUserRatio = 0.5f;
    float surpassDistance = 5;
    float surpassDistanceMax = 50;
    float surpassDelayMin = 0.7f;
    float surpassDelayMax = 1.7f;

private:
};
