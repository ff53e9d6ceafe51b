#include "track/RealTimeParticle.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"

void RealTimeParticle::OnCreate() {
    _particle = GetComponent<vx::ParticleSystem>();
}

void RealTimeParticle::OnFrame() {
    // Simulating leaves the effect paused, so the game-time step does not move it a second time.
    if (vx::ParticleSystem* p = _particle.Get()) p->Simulate(vx::Time::UnscaledDeltaTime(), true, false);
}

VX_REGISTER_COMPONENT(RealTimeParticle, "RealTimeParticle");
