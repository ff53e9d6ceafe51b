/*
 * Passes each collision begin on to the TriggerEnter event, whose earlier handlers Init clears
 * before it adds its own.
 */
#include "track/CollisionReceive.h"

#include "platform/assets/ComponentRegistry.h"

void CollisionReceive::Init(vx::Event<const vx::Collision&>::Handler action) {
    TriggerEnter.Clear();
    TriggerEnter.Add(std::move(action));
}

void CollisionReceive::OnCollisionBegin(const vx::Collision& c) {
    TriggerEnter.Raise(c);
}

VX_REGISTER_COMPONENT(CollisionReceive, "CollisionReceive");
