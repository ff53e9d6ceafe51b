/*
 * Re-raises the engine's contact callbacks as events, adding its own object so a shared handler
 * can tell relays apart.
 */
#include "track/ColliderTrigger.h"

#include "platform/assets/ComponentRegistry.h"

void ColliderTrigger::OnTriggerEnter(vx::Collider& other) {
    TriggerEnter.Raise(Object(), other);
}

void ColliderTrigger::OnCollisionBegin(const vx::Collision& c) {
    CollisionEnter.Raise(Object(), c);
}

VX_REGISTER_COMPONENT(ColliderTrigger, "ColliderTrigger");
