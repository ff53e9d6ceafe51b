#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace vx {

class Rigidbody;
struct ColliderRec;

/// Shape kinds of colliders.
enum class ColliderShape { Box, Sphere, Capsule, Mesh };

/// Base of every collider: a shape placed at `center` in the object's local space and scaled with the
/// object. It takes part in contacts and ray casts while the component is active and enabled; disabling
/// it takes it out at once. A collider moves with the nearest rigid body on its object or an ancestor;
/// without one it is static, and moving its transform moves it (it collides where it is drawn). The body
/// is chosen when the collider joins the world; moved under another body, re-enable it to join that one.
class Collider : public Component {
public:
    /// Leaves the world if still in it.
    ~Collider() override;

    /// The kind of shape.
    ColliderShape Shape() const { return _shapeKind; }
    /// Centre of the shape in the object's local space.
    glm::vec3 Center() const { return _center; }
    /// Moves the shape; takes effect at once.
    void SetCenter(const glm::vec3& c);
    /// A trigger reports enter and exit and never pushes anything.
    bool IsTrigger() const { return _isTrigger; }
    /// Turns the collider into a trigger or back (its pairs end and start again).
    void SetTrigger(bool on);
    /// Friction coefficient; two colliders in contact use the product of theirs (a body with several
    /// colliders uses its first one's).
    float Friction() const { return _friction; }
    /// Sets the friction coefficient (>= 0).
    void SetFriction(float f);
    /// Restitution in [0, 1]; two colliders in contact use the product of theirs.
    float Bounciness() const { return _bounciness; }
    /// Sets the restitution.
    void SetBounciness(float b);
    /// The rigid body this collider moves with, or nullptr while it is static or not in the world.
    Rigidbody* AttachedRigidbody() const;
    /// True while the collider is part of the physics world (or waits to join it before the next step).
    bool InWorld() const { return _rec != nullptr || _pending; }

    /// Joins the world before the next step or ray cast.
    void OnEnable() override;
    /// Leaves the world at once; its touching pairs end with the next step's callbacks.
    void OnDisable() override;

protected:
    explicit Collider(ColliderShape kind) : _shapeKind(kind) {}
    /// Shape parameters changed: the world rebuilds the shape in place.
    void ShapeChanged();

    glm::vec3 _center{0.f};
    bool _isTrigger = false;
    float _friction = 0.5f;
    float _bounciness = 0.f;

private:
    friend class BodySync;
    friend class PhysicsWorldImpl;
    ColliderShape _shapeKind;
    ColliderRec* _rec = nullptr;  // owned by the physics world
    bool _pending = false;        // waits in the world's queue
};

}  // namespace vx
