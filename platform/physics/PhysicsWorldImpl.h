// Private to vx_platform.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/BodySync.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PairFilter.h"
#include "platform/physics/PhysicsDispatcher.h"
#include "platform/physics/PhysicsQueries.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/RaycastHit.h"

namespace vx {

/// The Bullet side of the physics world: one dynamics world, the records of every collider and body in
/// it and the queue of those waiting to join; it runs the step and owns the parts that set up and sync
/// the Bullet objects, answer ray casts and track contacts.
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

    /// See PhysicsWorld::Gravity (units/s^2).
    glm::vec3 Gravity() const { return _gravity; }
    /// Bodies that use gravity follow at once.
    void SetGravity(const glm::vec3& g);
    /// Colliders in the world: standalone ones and the solids of bodies (queued ones not counted).
    int ColliderCount() const;
    /// Bodies in the world (queued ones not counted).
    int BodyCount() const { return static_cast<int>(_bodies.size()); }
    /// Tops the spare records up to `bodies` and `colliders` (PhysicsWorld::Reserve).
    void Reserve(int bodies, int colliders);
    /// The pairs touching after the last step.
    const ContactTracker& Contacts() const { return _contacts; }

private:
    void Queue(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(BodyRec* b);
    void AddCollider(Collider& c);
    void RemoveCollider(ColliderRec* r, bool reconfigureBody);
    BodyRec* FindBody(const Collider& c) const;
    void SweepLeaving();
    void SyncIn();

    PairFilter _filter;
    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<PhysicsDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;

    std::vector<ColliderRec*> _standalone;  // static colliders and triggers
    std::vector<BodyRec*> _bodies;
    std::vector<Collider*> _queuedColliders;
    std::vector<Rigidbody*> _queuedBodies;
    std::vector<BodyRec*> _dirtyBodies;
    std::vector<Collider*> _scratch;
    // Lists a flush or a removal works through; members so that they keep their capacity.
    std::vector<Rigidbody*> _flushBodies;
    std::vector<Collider*> _flushColliders;
    std::vector<BodyRec*> _flushDirty;
    std::vector<ColliderRec*> _removedParts;
    // Records of bodies and colliders that left the world, for the next ones to join it.
    std::vector<std::unique_ptr<BodyRec>> _spareBodies;
    std::vector<std::unique_ptr<ColliderRec>> _spareColliders;
    BodyRec* NewBodyRec();
    ColliderRec* NewColliderRec();
    uint32_t _nextId = 1;
    glm::vec3 _gravity{0.f, -9.81f, 0.f};
    BodySync _sync;
    PhysicsQueries _queries;
    ContactTracker _contacts;
    bool _dispatching = false;
    unsigned _destroyRequests = 0;  // the engine's count when the world last swept for leaving objects
    // What the last SyncIn saw: the transforms' change count and the world's own changes (colliders and
    // bodies joining, leaving or changing). While both stay, a ray needs no new look.
    std::uint64_t _memberChanges = 0;
    std::uint64_t _syncedTransforms = ~std::uint64_t{0};
    std::uint64_t _syncedMembers = 0;
};

}  // namespace vx
