/*
 * Forwards a collider's enabling, disabling and property changes to the physics world, using _rec
 * and _pending to tell whether the world still knows it.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace vx {

Collider::~Collider() {
    if (_rec || _pending) PhysicsWorld::Get().Impl().DisableCollider(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Impl().EnableCollider(*this);
}

void Collider::OnDisable() {
    if (_rec || _pending) PhysicsWorld::Get().Impl().DisableCollider(*this);
}

void Collider::ShapeChanged() {
    // Without a record there is no built shape to update; the new value just stays in its field.
    if (_rec) PhysicsWorld::Get().Impl().ColliderChanged(*this);
}

void Collider::SetCenter(const glm::vec3& c) {
    _center = c;
    ShapeChanged();
}

void Collider::SetTrigger(bool on) {
    if (_isTrigger == on) return;
    _isTrigger = on;
    ShapeChanged();
}

void Collider::SetFriction(float f) {
    _friction = f;
    ShapeChanged();
}

void Collider::SetBounciness(float b) {
    _bounciness = b;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    // A queued collider has no record yet and gives nullptr.
    return _rec && _rec->body ? _rec->body->rb : nullptr;
}

}  // namespace vx
