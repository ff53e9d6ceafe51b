#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vx {
class ParticleSystem;
}

/// Keeps the particle effect on its object (children included) moving by real time, so it runs at normal
/// speed under any game time scale, 0 included (the tutorial pause).
class RealTimeParticle : public vx::Component {
public:
    /// The particle effect on this object, taken at creation.
    vx::Ref<vx::ParticleSystem> _particle;

    void OnCreate() override;
    /// Advances the effect by the unscaled frame time without restarting it.
    void OnFrame() override;
};
