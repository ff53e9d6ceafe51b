#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vx {
class TweenAnimation;
}

/// A springboard on the track: a racer ("Player") entering its trigger volume is thrown with `springSpeed`
/// and the board's own tween animations that wait for a cue (auto-play off) play again from the start.
class Springboard : public vx::Component {
public:
    /// Editor field: the world velocity given to a racer that enters the board, units/s.
    glm::vec3 springSpeed{0.f, 15.f, 10.f};
    /// Tween animations on the board and its active descendants, found at creation.
    std::vector<vx::Ref<vx::TweenAnimation>> dAnis;

    void OnCreate() override;
    /// Launches a racer; other colliders change nothing. A "Player" collider without a racer is a
    /// content error.
    void OnTriggerEnter(vx::Collider& other) override;
};
