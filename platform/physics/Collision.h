#pragma once
#include <glm/glm.hpp>
#include <span>
#include <string>

#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactPoint.h"

namespace vx {

class Rigidbody;
class SceneObject;

/// A collision contact handed to OnCollisionBegin/OnCollisionEnd. It describes the other side of the
/// pair; the engine reuses it between callbacks, so copy what must outlive the call.
struct Collision {
    /// The other collider; reads as none once it has been destroyed.
    Ref<Collider> collider;
    /// The object that holds the other collider.
    Ref<SceneObject> object;
    /// The rigid body the other collider moves with; none for a static collider.
    Ref<Rigidbody> rigidbody;
    /// This side's collider of the pair.
    Ref<Collider> thisCollider;
    /// Tag of the other object (kept even when that object is gone by the time the contact ends).
    std::string tag;
    /// Contact points at the begin of the contact (empty when it ends); valid during the callback only.
    std::span<const ContactPoint> contacts;
    /// This side's body velocity minus the other side's, both taken just before the step, units/s.
    glm::vec3 relativeVelocity{0.f};

    /// The i-th contact point; throws ContentError when there is none.
    const ContactPoint& GetContact(size_t i) const;
};

}  // namespace vx
