#pragma once
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Protagonist;

/// The race camera rig. Until the renderer lands it only keeps what it was told: the followed racer,
/// the sky gradient and the speed-up count.
class CamerController : public vx::Component {
public:
    static inline vx::Ref<CamerController> inst;
    /// Follows `p` after the start.
    void SetPlayer(Protagonist* p);
    /// Back to the overview camera (stage destroyed).
    void RestCamera();
    /// Sky gradient: top, middle (the fog colour) and bottom.
    void SetBgMat(const glm::vec4& top, const glm::vec4& mid, const glm::vec4& bottom);
    void StartSpeedUp(int n);
    void EndSpeedUp(int n);

    void OnCreate() override { inst = this; }

    vx::Ref<Protagonist> player;
    glm::vec4 topColor{0.f}, midColor{0.f}, bottomColor{0.f};
};
