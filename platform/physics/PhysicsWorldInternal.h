// Private to vx_platform.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/ContactTrackerInternal.h"
#include "platform/physics/PhysicsRecordsInternal.h"
#include "platform/physics/RaycastHit.h"

namespace vx {

class BoxCollider;
class PhysicsLayers;
class PairFilter;
class PhysicsDispatcher;

/// The Bullet side of the physics world: one dynamics world, the records of every collider and body in
/// it, the queue of those waiting to join, the transform sync and the contact tracker.
class PhysicsWorldImpl {
public:
    PhysicsWorldImpl();
    ~PhysicsWorldImpl();

    /// A collider became active and enabled: it joins at the next step or query.
    void EnableCollider(Collider& c);
    /// A collider stopped being active and enabled: it leaves at once, its pairs end.
    void DisableCollider(Collider& c);
    /// Shape, trigger flag or material of a collider changed.
    void ColliderChanged(Collider& c);
    /// A rigid body became active and enabled: it joins at the next step or query.
    void EnableBody(Rigidbody& rb);
    /// A rigid body left: its colliders become static (or join an ancestor's body) at the next flush.
    void DisableBody(Rigidbody& rb);
    /// Mass, kinematic flag, gravity, drag, rotation lock or centre of mass changed.
    void BodyChanged(Rigidbody& rb);
    /// Destroy listener: drops whatever still refers to the object.
    void ObjectFreed(SceneObject& o);

    /// Lets queued colliders and bodies join the world.
    void Flush();
    /// One 0.02 s step with its callbacks.
    void Step();
    /// See PhysicsWorld::Raycast.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      uint32_t layerMask, bool hitTriggers);

    glm::vec3 Gravity() const { return _gravity; }
    void SetGravity(const glm::vec3& g);
    int ColliderCount() const;
    int BodyCount() const { return static_cast<int>(_bodies.size()); }
    const ContactTracker& Contacts() const { return _contacts; }

    /// Whether two collision objects may touch: layers, triggers and body kinds.
    bool ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const;
    /// The collider behind one side of a contact (compound children by their index).
    static ColliderRec* Resolve(const btCollisionObject* o, int index);
    /// The collider of a side without a contact point: only when the side has a single one.
    static ColliderRec* ResolveWhole(const btCollisionObject* o);
    /// Tests one broadphase candidate of a ray cast against its colliders; keeps the nearest hit.
    void RayTest(const btCollisionObject* o, const btVector3& from, const btVector3& dir, float maxT,
                 uint32_t mask, bool hitTriggers, float& bestT, RaycastHit& best) const;
    /// Bullet's per-second damping for a drag that divides the velocity by (1 + drag * dt) each step.
    static btScalar BulletDamping(float drag);

private:
    void Queue(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(BodyRec* b);
    void AddCollider(Collider& c);
    void RemoveCollider(ColliderRec* r, bool reconfigureBody);
    void BuildShape(ColliderRec& r);
    void ConfigureBody(BodyRec& b);
    void PlaceStandalone(ColliderRec& r);
    BodyRec* FindBody(const Collider& c) const;
    void SweepLeaving();
    void SyncIn();
    void SyncOut();
    bool SyncChildSolids(BodyRec& b);

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<PhysicsDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<PairFilter> _filter;
    const PhysicsLayers& _layers;

    std::vector<ColliderRec*> _standalone;  // static colliders and triggers
    std::vector<BodyRec*> _bodies;
    std::vector<Collider*> _queuedColliders;
    std::vector<Rigidbody*> _queuedBodies;
    std::vector<BodyRec*> _dirtyBodies;
    std::vector<Collider*> _scratch;
    uint32_t _nextId = 1;
    glm::vec3 _gravity{0.f, -9.81f, 0.f};
    ContactTracker _contacts;
    bool _dispatching = false;
    unsigned _destroyRequests = 0;  // the engine's count when the world last swept for leaving objects
};

}  // namespace vx
