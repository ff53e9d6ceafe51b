#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsShapes.h"
#include "platform/physics/Rigidbody.h"

namespace vx {

bool Leaving(const SceneObject* o) {
    // The flag may be set on an ancestor alone, so the whole parent chain is checked. A null
    // object is not leaving.
    for (; o; o = o->Parent())
        if (o->DestroyPending()) return true;
    return false;
}

namespace {

// Pools sized for the game rather than Bullet's 4096 of each, whose set-up alone costs milliseconds at
// start: a race keeps about 35 touching pairs at its busiest; a pool that runs dry falls back to the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

PhysicsWorldImpl::PhysicsWorldImpl()
    : _filter(PhysicsLayers::Get()),
      _config(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      _dispatcher(std::make_unique<PhysicsDispatcher>(_config.get(), _filter)),
      _broadphase(std::make_unique<btDbvtBroadphase>()),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      _world(std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _config.get())),
      _sync(*_world, _bodies, _gravity),
      _queries(*_broadphase) {
    _world->setGravity(ToBt(_gravity));
    // Static colliders refresh their bounds themselves when their transform moves.
    _world->setForceUpdateAllAabbs(false);
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&_filter);
    // Called for mesh colliders only (their custom material flag).
    gContactAddedCallback = &PhysicsShapes::SmoothMeshEdge;
}

// Bodies go first because removing one puts its active colliders back in the queue. The pending
// flags are cleared last, so that no component is left marked as waiting for a world that is gone.
PhysicsWorldImpl::~PhysicsWorldImpl() {
    while (!_bodies.empty()) RemoveBody(_bodies.back());
    while (!_standalone.empty()) RemoveCollider(_standalone.back(), false);
    for (Collider* c : _queuedColliders) c->_pending = false;
    for (Rigidbody* rb : _queuedBodies) rb->_pending = false;
}

int PhysicsWorldImpl::ColliderCount() const {
    // Triggers that follow a body are already in the standalone list, so just the solids are
    // added: 3 standalone and bodies with 2 and 1 solids give 6.
    size_t n = _standalone.size();
    for (const BodyRec* b : _bodies) n += b->solids.size();
    return static_cast<int>(n);
}

void PhysicsWorldImpl::SetGravity(const glm::vec3& g) {
    _gravity = g;
    _world->setGravity(ToBt(g));  // bodies that use gravity follow
}

// ---- joining and leaving ---------------------------------------------------------------------------

void PhysicsWorldImpl::Queue(Collider& c) {
    // A collider either waits in the queue once or has a record, so repeated enabling adds no
    // duplicate.
    if (c._rec || c._pending) return;
    c._pending = true;
    _queuedColliders.push_back(&c);
}

void PhysicsWorldImpl::EnableCollider(Collider& c) {
    Queue(c);
}

void PhysicsWorldImpl::DisableCollider(Collider& c) {
    if (c._pending) {
        std::erase(_queuedColliders, &c);
        c._pending = false;
    }
    if (c._rec) RemoveCollider(c._rec, true);
}

void PhysicsWorldImpl::EnableBody(Rigidbody& rb) {
    if (rb._rec || rb._pending) return;
    rb._pending = true;
    _queuedBodies.push_back(&rb);
}

void PhysicsWorldImpl::DisableBody(Rigidbody& rb) {
    if (rb._pending) {
        std::erase(_queuedBodies, &rb);
        rb._pending = false;
    }
    if (rb._rec) RemoveBody(rb._rec);
}

void PhysicsWorldImpl::ObjectFreed(SceneObject& o) {
    for (const auto& comp : o.Components()) {
        if (auto* c = ComponentCast<Collider>(comp.get()))
            DisableCollider(*c);
        else if (auto* rb = ComponentCast<Rigidbody>(comp.get()))
            DisableBody(*rb);
    }
}

BodyRec* PhysicsWorldImpl::FindBody(const Collider& c) const {
    if (c.Shape() == ColliderShape::Mesh && !c.IsTrigger()) return nullptr;  // meshes stay static
    for (const SceneObject* o = c.Object(); o; o = o->Parent()) {
        const Rigidbody* rb = o->GetComponent<Rigidbody>();
        // A body that is still queued has no record and is passed over, so the search may end at
        // one further up. AddBody corrects such colliders when the nearer body joins.
        if (rb && rb->_rec) return rb->_rec;
    }
    return nullptr;
}

void PhysicsWorldImpl::Flush() {
    if (_queuedBodies.empty() && _queuedColliders.empty()) return;
    ++_memberChanges;
    // Bodies first, so that the colliders below them join them.
    _flushBodies.swap(_queuedBodies);
    for (Rigidbody* rb : _flushBodies) {
        rb->_pending = false;
        if (rb->IsActiveAndEnabled() && !Leaving(rb->Object())) AddBody(*rb);
    }
    _flushBodies.clear();
    _flushColliders.swap(_queuedColliders);
    for (Collider* c : _flushColliders) {
        c->_pending = false;
        if (c->IsActiveAndEnabled() && !Leaving(c->Object())) AddCollider(*c);
    }
    _flushColliders.clear();
    _flushDirty.swap(_dirtyBodies);
    for (BodyRec* b : _flushDirty) _sync.Configure(*b);
    _flushDirty.clear();
}

void PhysicsWorldImpl::Reserve(int bodies, int colliders) {
    // Room in the lists they pass through as well: the queues swap with the flush lists, so both.
    const auto room = [](auto& list, size_t more) {
        if (list.capacity() < list.size() + more) list.reserve(list.size() + more);
    };
    const auto b = static_cast<size_t>(std::max(bodies, 0)), c = static_cast<size_t>(std::max(colliders, 0));
    room(_bodies, b);
    room(_dirtyBodies, b);
    room(_flushDirty, b);
    room(_queuedBodies, b);
    room(_flushBodies, b);
    room(_queuedColliders, c);
    room(_flushColliders, c);
    while (static_cast<int>(_spareBodies.size()) < bodies) {
        auto b = std::make_unique<BodyRec>();
        b->solids.reserve(4);
        b->triggers.reserve(2);
        _spareBodies.push_back(std::move(b));
    }
    while (static_cast<int>(_spareColliders.size()) < colliders)
        _spareColliders.push_back(std::make_unique<ColliderRec>());
}

BodyRec* PhysicsWorldImpl::NewBodyRec() {
    if (_spareBodies.empty()) return new BodyRec;
    BodyRec* b = _spareBodies.back().release();
    _spareBodies.pop_back();
    // A fresh record that keeps the capacity of its lists.
    std::vector<ColliderRec*> solids = std::move(b->solids), triggers = std::move(b->triggers);
    *b = BodyRec{};
    solids.clear();
    triggers.clear();
    b->solids = std::move(solids);
    b->triggers = std::move(triggers);
    return b;
}

ColliderRec* PhysicsWorldImpl::NewColliderRec() {
    if (_spareColliders.empty()) return new ColliderRec;
    ColliderRec* r = _spareColliders.back().release();
    _spareColliders.pop_back();
    *r = ColliderRec{};
    return r;
}

void PhysicsWorldImpl::AddBody(Rigidbody& rb) {
    ++_memberChanges;
    BodyRec* b = NewBodyRec();
    b->id = _nextId++;
    b->rb = &rb;
    b->object = rb.Object();
    b->transform = rb.GetTransform();
    rb._rec = b;
    _sync.CreateBody(*b);
    b->slot = static_cast<int>(_bodies.size());
    _bodies.push_back(b);
    _dirtyBodies.push_back(b);
    // Colliders already in the world below this body now move with it.
    _scratch.clear();
    b->object->GetComponentsInChildren<Collider>(_scratch);
    for (Collider* c : _scratch) {
        if (!c->_rec || c->_rec->body == FindBody(*c)) continue;
        RemoveCollider(c->_rec, true);
        Queue(*c);
    }
}

void PhysicsWorldImpl::RemoveBody(BodyRec* b) {
    ++_memberChanges;
    _sync.DetachBody(*b);
    std::erase(_dirtyBodies, b);
    // Its colliders become static, or join an ancestor's body, at the next flush.
    _removedParts.assign(b->solids.begin(), b->solids.end());
    _removedParts.insert(_removedParts.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderRec* r : _removedParts) {
        Collider* c = r->collider;
        RemoveCollider(r, false);
        if (c->IsActiveAndEnabled()) Queue(*c);
    }
    b->rb->_rec = nullptr;
    BodyRec* last = _bodies.back();
    _bodies[b->slot] = last;
    last->slot = b->slot;
    _bodies.pop_back();
    _removedParts.clear();
    // The record's Bullet objects go now; the record itself waits for the next body.
    std::vector<ColliderRec*> solids = std::move(b->solids), triggers = std::move(b->triggers);
    *b = BodyRec{};
    b->solids = std::move(solids);
    b->triggers = std::move(triggers);
    _spareBodies.emplace_back(b);
}

void PhysicsWorldImpl::AddCollider(Collider& c) {
    ++_memberChanges;
    ColliderRec* r = NewColliderRec();
    r->id = _nextId++;
    r->collider = &c;
    r->object = c.Object();
    r->transform = c.GetTransform();
    r->trigger = c._isTrigger;
    c._rec = r;
    PhysicsShapes::Build(*r);
    BodyRec* b = FindBody(c);
    r->body = b;
    if (b && !r->trigger) {
        r->solid = true;
        r->slot = static_cast<int>(b->solids.size());
        b->solids.push_back(r);
        if (std::find(_dirtyBodies.begin(), _dirtyBodies.end(), b) == _dirtyBodies.end())
            _dirtyBodies.push_back(b);
        return;
    }
    _sync.CreateStandalone(*r);
    r->slot = static_cast<int>(_standalone.size());
    _standalone.push_back(r);
    r->transform->AddWatch();  // its moves are listed for SyncIn
    if (b) b->triggers.push_back(r);
}

void PhysicsWorldImpl::RemoveCollider(ColliderRec* r, bool reconfigureBody) {
    ++_memberChanges;
    _contacts.Forget(*r);
    if (r->solid) {
        BodyRec* b = r->body;
        std::erase(b->solids, r);
        if (reconfigureBody && b->inWorld) _sync.Configure(*b);  // the body lets go of the shape first
    } else {
        _sync.DetachStandalone(*r);
        ColliderRec* last = _standalone.back();
        _standalone[r->slot] = last;
        last->slot = r->slot;
        _standalone.pop_back();
        r->transform->RemoveWatch();
        if (r->body) std::erase(r->body->triggers, r);
    }
    r->collider->_rec = nullptr;
    *r = ColliderRec{};  // its Bullet objects go now; the record waits for the next collider
    _spareColliders.emplace_back(r);
}

void PhysicsWorldImpl::ColliderChanged(Collider& c) {
    ++_memberChanges;
    ColliderRec* r = c._rec;
    if (!r) return;
    if (r->trigger != c._isTrigger) {  // moves between a body's shape and its own object
        RemoveCollider(r, true);
        Queue(c);
        return;
    }
    _sync.Reshape(*r);
}

void PhysicsWorldImpl::BodyChanged(Rigidbody& rb) {
    ++_memberChanges;
    if (rb._rec && rb._rec->inWorld) _sync.Configure(*rb._rec);
}

// ---- the step ----------------------------------------------------------------------------------------

void PhysicsWorldImpl::SweepLeaving() {
    // Goes backwards because removal moves the last entry into the gap, and that entry has already
    // been checked. The bounds are tested again because a removal shortens the list.
    for (size_t i = _bodies.size(); i-- > 0;) {
        if (i >= _bodies.size()) continue;
        BodyRec* b = _bodies[i];
        if (Leaving(b->object)) {
            RemoveBody(b);
            continue;
        }
        // Solids on the body's own object leave with it, so only bodies with solids on descendants
        // need a closer look.
        if (!b->childSolids) continue;
        for (size_t k = b->solids.size(); k-- > 0;)
            if (k < b->solids.size() && Leaving(b->solids[k]->object)) RemoveCollider(b->solids[k], true);
    }
    for (size_t i = _standalone.size(); i-- > 0;)
        if (i < _standalone.size() && Leaving(_standalone[i]->object)) RemoveCollider(_standalone[i], true);
}

void PhysicsWorldImpl::SyncIn() {
    // Taken before the look: whatever changes during it makes the next one look again.
    _syncedTransforms = Transform::Changes();
    _syncedMembers = _memberChanges;
    _sync.SyncBodiesIn();
    // Static colliders and triggers: only those whose transforms moved since the last look.
    const std::vector<Transform*>& moved = Transform::Moved();
    for (size_t i = 0; i < moved.size(); ++i) {
        const Transform* t = moved[i];
        for (const auto& comp : t->Object()->Components()) {
            auto* c = ComponentCast<Collider>(comp.get());
            ColliderRec* r = c ? c->_rec : nullptr;
            if (!r || !r->standalone || r->version == t->Version()) continue;
            if (t->LossyScale() != r->scale)
                ColliderChanged(*c);
            else
                _sync.Place(*r);
        }
    }
    Transform::ClearMoved();
}

void PhysicsWorldImpl::Step() {
    // The callbacks run while the contact tracker is delivering its pairs, and a nested step would
    // collect new ones in the middle of that.
    if (_dispatching) {
        Log::Error("physics: a step was asked for from inside a contact callback; ignored");
        return;
    }
    Flush();
    // Objects destroyed since the last step (in a contact or physics-step callback, say) leave now.
    if (const unsigned n = Engine::Get().DestroyRequests(); n != _destroyRequests) {
        // Comparing the engine's count with the last one seen keeps the sweep over all records out
        // of steps in which no new destruction was requested.
        _destroyRequests = n;
        SweepLeaving();
    }
    // New transforms have to be in before forces are applied and the world moves, or the step
    // would start from old poses.
    SyncIn();
    _sync.ApplyForces();
    _world->stepSimulation(btScalar(Time::FixedDelta), 0);  // exactly one step, no interpolation
    _sync.SyncOut();
    _contacts.Collect(*_dispatcher);
    // Resets the flag on scope exit even if a callback throws; a flag left set would make Step
    // refuse to run from then on.
    struct Dispatching {
        bool& flag;
        explicit Dispatching(bool& f) : flag(f) { flag = true; }
        ~Dispatching() { flag = false; }
    } dispatching(_dispatching);
    // Comes last, so callbacks see poses already written back and may ask to destroy objects,
    // which the sweep of the next step picks up.
    _contacts.Dispatch();
}

std::optional<RaycastHit> PhysicsWorldImpl::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                    float maxDistance, uint32_t layerMask, bool hitTriggers) {
    Flush();
    // Rays see colliders where they are drawn now; a ray after a ray, with nothing moved or changed
    // between them, finds the world as the first one left it.
    if (Transform::Changes() != _syncedTransforms || _memberChanges != _syncedMembers ||
        !Transform::Moved().empty())
        SyncIn();
    return _queries.Raycast(origin, direction, maxDistance, layerMask, hitTriggers);
}

}  // namespace vx
