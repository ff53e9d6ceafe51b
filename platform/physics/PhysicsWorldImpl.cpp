#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace vx {

bool Leaving(const SceneObject* o) {
    for (; o; o = o->Parent())
        if (o->DestroyPending()) return true;
    return false;
}

/// Broadphase filter: only pairs that may touch get a slot in the pair cache.
class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorldImpl& w) : _w(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return _w.ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

private:
    const PhysicsWorldImpl& _w;
};

/// Dispatcher that asks the filter again for every pair and step: layers and the matrix may change at any
/// time, and a pair that may no longer touch loses its contacts at once.
class PhysicsDispatcher : public btCollisionDispatcher {
public:
    PhysicsDispatcher(btCollisionConfiguration* c, const PhysicsWorldImpl& w)
        : btCollisionDispatcher(c), _w(w) {
        setNearCallback(&Near);
    }

private:
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        const auto& self = static_cast<const PhysicsDispatcher&>(d);
        if (!self._w.ShouldPair(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject),
                                static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject))) {
            if (pair.m_algorithm) {
                pair.m_algorithm->~btCollisionAlgorithm();
                d.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            return;
        }
        defaultNearCallback(pair, d, info);
    }
    const PhysicsWorldImpl& _w;
};

namespace {

struct Party {
    int layer = 0;
    const BodyRec* body = nullptr;
    bool trigger = false;
    bool dynamic = false;
    bool shaped = true;
};

Party Describe(const btCollisionObject* o) {
    Party p;
    if (o->getUserIndex() == RecCollider) {
        const auto* r = static_cast<const ColliderRec*>(o->getUserPointer());
        p.layer = r->object->Layer();
        p.body = r->body;
        p.trigger = r->trigger;
        p.dynamic = r->body && !r->body->kinematic;
    } else {
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        p.layer = b->object->Layer();
        p.body = b;
        p.dynamic = !b->kinematic;
        p.shaped = !b->solids.empty();
    }
    return p;
}

float MaxAbs(const glm::vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(1e-5f)));
}

// Pose of a body's centre of mass from its object's transform.
btTransform BodyPose(const BodyRec& b) {
    const glm::quat q = b.transform->Rotation();
    const glm::vec3 p = b.transform->Position();
    return btTransform(ToBt(q), ToBt(p + q * b.com));
}

// Where a ray first enters the axis-aligned box [-h, h] (t >= 0), with the entry face's normal. A ray
// that starts inside gives no hit.
bool RayBox(const btVector3& o, const btVector3& d, const glm::vec3& h, float& t, btVector3& n) {
    float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0.f;
    for (int i = 0; i < 3; ++i) {
        const float oi = float(o[i]), di = float(d[i]), hi = h[i];
        if (std::fabs(di) < 1e-12f) {
            if (oi < -hi || oi > hi) return false;
            continue;
        }
        float t1 = (-hi - oi) / di, t2 = (hi - oi) / di;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = di > 0 ? -1.f : 1.f;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin < 0.f) return false;
    t = tmin;
    n.setValue(0, 0, 0);
    n[axis] = sign;
    return true;
}

// First entry of a ray into a sphere of radius r at c; none when it starts inside.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float& t, btVector3& n) {
    const btVector3 m = o - c;
    const float b = float(m.dot(d)), cc = float(m.dot(m)) - r * r;
    if (cc <= 0.f) return false;
    const float disc = b * b - cc;
    if (disc < 0.f || b > 0.f) return false;
    t = -b - std::sqrt(disc);
    if (t < 0.f) return false;
    n = (m + d * t) / r;
    return true;
}

// First entry of a ray into a capsule along y (cap centres at +-hh).
bool RayCapsule(const btVector3& o, const btVector3& d, float r, float hh, float& t, btVector3& n) {
    const float cy = std::clamp(float(o.y()), -hh, hh);
    if ((o - btVector3(0, cy, 0)).length2() <= r * r) return false;  // starts inside
    bool hit = false;
    const float a = float(d.x() * d.x() + d.z() * d.z());
    if (a > 1e-12f) {
        const float b = float(o.x() * d.x() + o.z() * d.z()),
                    c = float(o.x() * o.x() + o.z() * o.z()) - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0.f) {
            const float tc = (-b - std::sqrt(disc)) / a;
            const float y = float(o.y()) + tc * float(d.y());
            if (tc >= 0.f && std::fabs(y) <= hh) {
                t = tc;
                const btVector3 p = o + d * tc;
                n = btVector3(p.x(), 0, p.z()) / r;
                hit = true;
            }
        }
    }
    for (float cap : {hh, -hh}) {
        float ts;
        btVector3 ns;
        if (!RaySphere(o, d, btVector3(0, cap, 0), r, ts, ns)) continue;
        const float y = float(o.y()) + ts * float(d.y());
        if ((cap > 0 ? y < hh : y > -hh) || (hit && ts >= t)) continue;
        t = ts;
        n = ns;
        hit = true;
    }
    return hit;
}

// Nearest triangle of a mesh hit by a ray segment.
struct MeshRay : btTriangleRaycastCallback {
    MeshRay(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, 0) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
        hitNormal = normal;
        hit = true;
        return fraction;
    }
    btVector3 hitNormal{0, 1, 0};
    bool hit = false;
};

// Contacts on the shared edge of two triangles of one mesh take the triangles' normal, so that a racer
// runs smoothly over a flat mesh. Bullet's helper wants the mesh as side B; a mesh on side A is turned
// around for the call.
bool FixMeshEdgeContact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                        const btCollisionObjectWrapper* w1, int part1, int index1) {
    const bool meshIsA = w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE;
    if (!meshIsA && w1->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return true;
    auto turn = [&cp] {
        std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
        std::swap(cp.m_localPointA, cp.m_localPointB);
        cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
    };
    if (meshIsA) {
        turn();
        btAdjustInternalEdgeContacts(cp, w0, w1, part0, index0);
        turn();
    } else {
        btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
    }
    return true;
}

}  // namespace

PhysicsWorldImpl::PhysicsWorldImpl() : _layers(PhysicsLayers::Get()) {
    _config = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<PhysicsDispatcher>(_config.get(), *this);
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _config.get());
    _world->setGravity(ToBt(_gravity));
    // Static colliders refresh their bounds themselves when their transform moves.
    _world->setForceUpdateAllAabbs(false);
    _filter = std::make_unique<PairFilter>(*this);
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_filter.get());
    gContactAddedCallback = &FixMeshEdgeContact;  // called for mesh colliders only (their custom flag)
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    while (!_bodies.empty()) RemoveBody(_bodies.back());
    while (!_standalone.empty()) RemoveCollider(_standalone.back(), false);
    for (Collider* c : _queuedColliders) c->_pending = false;
    for (Rigidbody* rb : _queuedBodies) rb->_pending = false;
}

btScalar PhysicsWorldImpl::BulletDamping(float drag) {
    if (!(drag > 0.f)) return 0;
    // Bullet scales the velocity by (1 - damping)^dt each step; this makes that 1 / (1 + drag * dt).
    const double dt = Time::FixedDelta;
    return btScalar(std::clamp(1.0 - std::pow(1.0 + drag * dt, -1.0 / dt), 0.0, 1.0));
}

bool PhysicsWorldImpl::ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const {
    const Party pa = Describe(a), pb = Describe(b);
    if (!pa.shaped || !pb.shaped) return false;
    if (pa.body && pa.body == pb.body) return false;  // parts of one body never touch each other
    if (!_layers.Collide(pa.layer, pb.layer)) return false;
    if (pa.trigger || pb.trigger) return pa.body || pb.body;  // a trigger needs something that moves
    return pa.dynamic || pb.dynamic;                          // static and kinematic parts only push bodies
}

ColliderRec* PhysicsWorldImpl::Resolve(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == RecCollider) return static_cast<ColliderRec*>(o->getUserPointer());
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    if (b->solids.empty()) return nullptr;
    if (b->direct || index < 0 || index >= static_cast<int>(b->solids.size())) return b->solids[0];
    return b->solids[index];
}

ColliderRec* PhysicsWorldImpl::ResolveWhole(const btCollisionObject* o) {
    if (o->getUserIndex() == RecCollider) return static_cast<ColliderRec*>(o->getUserPointer());
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

int PhysicsWorldImpl::ColliderCount() const {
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
        if (auto* c = dynamic_cast<Collider*>(comp.get()))
            DisableCollider(*c);
        else if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
            DisableBody(*rb);
    }
}

BodyRec* PhysicsWorldImpl::FindBody(const Collider& c) const {
    if (c.Shape() == ColliderShape::Mesh && !c.IsTrigger()) return nullptr;  // meshes stay static
    for (const SceneObject* o = c.Object(); o; o = o->Parent()) {
        const Rigidbody* rb = o->GetComponent<Rigidbody>();
        if (rb && rb->_rec) return rb->_rec;
    }
    return nullptr;
}

void PhysicsWorldImpl::Flush() {
    if (_queuedBodies.empty() && _queuedColliders.empty()) return;
    // Bodies first, so that the colliders below them join them.
    std::vector<Rigidbody*> bodies;
    bodies.swap(_queuedBodies);
    for (Rigidbody* rb : bodies) {
        rb->_pending = false;
        if (rb->IsActiveAndEnabled() && !Leaving(rb->Object())) AddBody(*rb);
    }
    std::vector<Collider*> colliders;
    colliders.swap(_queuedColliders);
    for (Collider* c : colliders) {
        c->_pending = false;
        if (c->IsActiveAndEnabled() && !Leaving(c->Object())) AddCollider(*c);
    }
    std::vector<BodyRec*> dirty;
    dirty.swap(_dirtyBodies);
    for (BodyRec* b : dirty) ConfigureBody(*b);
}

void PhysicsWorldImpl::AddBody(Rigidbody& rb) {
    auto* b = new BodyRec;
    b->id = _nextId++;
    b->rb = &rb;
    b->object = rb.Object();
    b->transform = rb.GetTransform();
    rb._rec = b;
    b->placeholder = std::make_unique<btSphereShape>(btScalar(0.5));
    btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, b->placeholder.get(),
                                                btVector3(0.1f, 0.1f, 0.1f));
    b->body = std::make_unique<btRigidBody>(ci);
    b->body->setUserPointer(b);
    b->body->setUserIndex(RecBody);
    b->body->setLinearVelocity(ToBt(rb._velocity));
    b->body->setAngularVelocity(ToBt(rb._angularVelocity));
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
    if (b->inWorld) _world->removeRigidBody(b->body.get());
    b->inWorld = false;
    std::erase(_dirtyBodies, b);
    Rigidbody& rb = *b->rb;
    rb._velocity = ToGlm(b->body->getLinearVelocity());
    rb._angularVelocity = ToGlm(b->body->getAngularVelocity());
    // Its colliders become static, or join an ancestor's body, at the next flush.
    std::vector<ColliderRec*> parts = b->solids;
    parts.insert(parts.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderRec* r : parts) {
        Collider* c = r->collider;
        RemoveCollider(r, false);
        if (c->IsActiveAndEnabled()) Queue(*c);
    }
    rb._rec = nullptr;
    BodyRec* last = _bodies.back();
    _bodies[b->slot] = last;
    last->slot = b->slot;
    _bodies.pop_back();
    delete b;
}

void PhysicsWorldImpl::AddCollider(Collider& c) {
    auto* r = new ColliderRec;
    r->id = _nextId++;
    r->collider = &c;
    r->object = c.Object();
    r->transform = c.GetTransform();
    r->trigger = c._isTrigger;
    c._rec = r;
    BuildShape(*r);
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
    r->standalone = std::make_unique<btCollisionObject>();
    btCollisionObject* o = r->standalone.get();
    o->setCollisionShape(r->shape.get());
    o->setUserPointer(r);
    o->setUserIndex(RecCollider);
    int flags = o->getCollisionFlags();
    if (r->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (r->meshEdges) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags |= b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    o->setFriction(c._friction);
    o->setRestitution(c._bounciness);
    PlaceStandalone(*r);
    _world->addCollisionObject(o, -1, -1);
    // Static parts sleep (Bullet skips them until something active comes near); triggers that follow a
    // body stay awake.
    o->forceActivationState(b ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    r->slot = static_cast<int>(_standalone.size());
    _standalone.push_back(r);
    r->transform->AddWatch();  // its moves are listed for SyncIn
    if (b) b->triggers.push_back(r);
}

void PhysicsWorldImpl::RemoveCollider(ColliderRec* r, bool reconfigureBody) {
    _contacts.Forget(*r);
    if (r->solid) {
        BodyRec* b = r->body;
        std::erase(b->solids, r);
        if (reconfigureBody && b->inWorld) ConfigureBody(*b);  // the body lets go of the shape first
    } else {
        _world->removeCollisionObject(r->standalone.get());
        ColliderRec* last = _standalone.back();
        _standalone[r->slot] = last;
        last->slot = r->slot;
        _standalone.pop_back();
        r->transform->RemoveWatch();
        if (r->body) std::erase(r->body->triggers, r);
    }
    r->collider->_rec = nullptr;
    delete r;
}

void PhysicsWorldImpl::ColliderChanged(Collider& c) {
    ColliderRec* r = c._rec;
    if (!r) return;
    if (r->trigger != c._isTrigger) {  // moves between a body's shape and its own object
        RemoveCollider(r, true);
        Queue(c);
        return;
    }
    // The old shape (and the mesh data it reads) lives until nothing refers to it.
    std::unique_ptr<btCollisionShape> oldShape = std::move(r->shape);
    std::unique_ptr<btTriangleIndexVertexArray> oldMesh = std::move(r->meshArray);
    std::unique_ptr<btTriangleInfoMap> oldEdges = std::move(r->meshEdges);
    std::vector<float> oldVertices = std::move(r->meshVertices);
    std::vector<int> oldIndices = std::move(r->meshIndices);
    BuildShape(*r);
    if (r->solid) {
        ConfigureBody(*r->body);
        return;
    }
    btCollisionObject* o = r->standalone.get();
    o->setCollisionShape(r->shape.get());
    const int custom = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    o->setCollisionFlags(r->meshEdges ? (o->getCollisionFlags() | custom)
                                      : (o->getCollisionFlags() & ~custom));
    o->setFriction(c._friction);
    o->setRestitution(c._bounciness);
    _broadphase->getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), _dispatcher.get());
    PlaceStandalone(*r);
}

void PhysicsWorldImpl::BodyChanged(Rigidbody& rb) {
    if (rb._rec && rb._rec->inWorld) ConfigureBody(*rb._rec);
}

// ---- shapes and poses --------------------------------------------------------------------------------

void PhysicsWorldImpl::BuildShape(ColliderRec& r) {
    const Collider& c = *r.collider;
    r.scale = r.transform->LossyScale();
    const glm::vec3 s = glm::abs(r.scale);
    r.halfExtents = glm::vec3(0.f);
    r.radius = r.halfHeight = 0.f;
    constexpr float Tiny = 1e-4f;
    switch (c.Shape()) {
        case ColliderShape::Box: {
            const glm::vec3 h =
                glm::max(glm::abs(static_cast<const BoxCollider&>(c).Size()) * s * 0.5f, glm::vec3(Tiny));
            r.halfExtents = h;
            r.volume = 8.f * h.x * h.y * h.z;
            r.shape = std::make_unique<btBoxShape>(ToBt(h));
            break;
        }
        case ColliderShape::Sphere: {
            r.radius = std::max(std::fabs(static_cast<const SphereCollider&>(c).Radius()) * MaxAbs(s), Tiny);
            r.volume = 4.18879f * r.radius * r.radius * r.radius;
            r.shape = std::make_unique<btSphereShape>(r.radius);
            break;
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            r.radius = std::max(std::fabs(cap.Radius()) * std::max(s.x, s.z), Tiny);
            const float height = std::max(std::fabs(cap.Height()) * s.y, 2.f * r.radius);
            r.halfHeight = height * 0.5f - r.radius;
            r.volume = 3.14159265f * r.radius * r.radius * (2.f * r.halfHeight + 1.33333333f * r.radius);
            r.shape = std::make_unique<btCapsuleShape>(r.radius, 2.f * r.halfHeight);
            break;
        }
        case ColliderShape::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            const auto& v = m.Vertices();
            const auto& t = m.Triangles();
            bool ok = !t.empty() && t.size() % 3 == 0;
            for (int i : t) ok = ok && i >= 0 && i < static_cast<int>(v.size());
            r.volume = 0.f;
            r.meshVertices.clear();
            r.meshIndices.clear();
            if (!ok) {
                if (!t.empty())
                    Log::Error("{}: mesh collider has a broken triangle list; it collides with nothing",
                               r.object->Path());
                r.shape = std::make_unique<btEmptyShape>();
                break;
            }
            for (const glm::vec3& p : v) {
                const glm::vec3 q = p * r.scale;
                r.meshVertices.insert(r.meshVertices.end(), {q.x, q.y, q.z});
            }
            r.meshIndices = t;
            btIndexedMesh im;
            im.m_numTriangles = static_cast<int>(t.size() / 3);
            im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(r.meshIndices.data());
            im.m_triangleIndexStride = 3 * sizeof(int);
            im.m_numVertices = static_cast<int>(v.size());
            im.m_vertexBase = reinterpret_cast<const unsigned char*>(r.meshVertices.data());
            im.m_vertexStride = 3 * sizeof(float);
            im.m_indexType = PHY_INTEGER;
            im.m_vertexType = PHY_FLOAT;
            r.meshArray = std::make_unique<btTriangleIndexVertexArray>();
            r.meshArray->addIndexedMesh(im, PHY_INTEGER);
            auto bvh = std::make_unique<btBvhTriangleMeshShape>(r.meshArray.get(), true, true);
            r.meshEdges = std::make_unique<btTriangleInfoMap>();
            btGenerateInternalEdgeInfo(bvh.get(), r.meshEdges.get());
            r.shape = std::move(bvh);
            break;
        }
    }
}

void PhysicsWorldImpl::PlaceStandalone(ColliderRec& r) {
    const glm::quat q = r.transform->Rotation();
    const glm::vec3 p = r.transform->TransformPoint(r.collider->_center);
    const btTransform t(ToBt(q), ToBt(p));
    r.standalone->setWorldTransform(t);
    r.standalone->setInterpolationWorldTransform(t);
    r.version = r.transform->Version();
    if (r.standalone->getBroadphaseHandle()) _world->updateSingleAabb(r.standalone.get());
}

void PhysicsWorldImpl::ConfigureBody(BodyRec& b) {
    if (b.inWorld) _world->removeRigidBody(b.body.get());
    b.inWorld = false;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const glm::vec3 scale = b.transform->LossyScale();
    b.scale = scale;
    const glm::vec3 bodyPos = b.transform->Position();
    const glm::quat invRot = glm::inverse(b.transform->Rotation());
    b.childSolids = false;
    float totalVolume = 0.f;
    glm::vec3 weighted(0.f);
    for (ColliderRec* s : b.solids) {
        if (s->object == b.object) {
            s->localPos = scale * s->collider->_center;
            s->localRot = glm::quat(1.f, 0.f, 0.f, 0.f);
        } else {
            s->localPos = invRot * (s->transform->TransformPoint(s->collider->_center) - bodyPos);
            s->localRot = glm::normalize(invRot * s->transform->Rotation());
            s->version = s->transform->Version();
            b.childSolids = true;
        }
        totalVolume += s->volume;
        weighted += s->localPos * s->volume;
    }
    if (rb._centerOfMass.set)
        b.com = scale * rb._centerOfMass.value;
    else if (b.solids.size() == 1)
        b.com = b.solids[0]->localPos;
    else if (!b.solids.empty() && totalVolume > 0.f)
        b.com = weighted / totalVolume;
    else
        b.com = glm::vec3(0.f);

    // One shape centred on the centre of mass is used as it is; anything else goes into a compound.
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
    btCollisionShape* shape = b.placeholder.get();
    b.direct = false;
    if (b.solids.size() == 1 && b.solids[0]->localPos == b.com &&
        b.solids[0]->localRot == glm::quat(1, 0, 0, 0)) {
        shape = b.solids[0]->shape.get();
        b.solids[0]->slot = 0;
        b.direct = true;
    } else if (!b.solids.empty()) {
        b.compound =
            std::make_unique<btCompoundShape>(b.solids.size() > 8, static_cast<int>(b.solids.size()));
        for (size_t i = 0; i < b.solids.size(); ++i) {
            ColliderRec* s = b.solids[i];
            s->slot = static_cast<int>(i);
            b.compound->addChildShape(btTransform(ToBt(s->localRot), ToBt(s->localPos - b.com)),
                                      s->shape.get());
        }
        shape = b.compound.get();
    }
    body.setCollisionShape(shape);
    oldCompound.reset();

    b.kinematic = rb._isKinematic;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;  // setMassProps(0) marked it static
    } else {
        const float mass = std::max(rb._mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (!rb._freezeRotation) shape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
    }
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    body.setAngularFactor(rb._freezeRotation ? 0 : 1);
    if (rb._freezeRotation) body.setAngularVelocity(btVector3(0, 0, 0));
    body.setFlags(rb._useGravity ? (body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                                 : (body.getFlags() | BT_DISABLE_WORLD_GRAVITY));
    body.setGravity(rb._useGravity ? ToBt(_gravity) : btVector3(0, 0, 0));
    body.setDamping(BulletDamping(rb._drag), BulletDamping(rb._angularDrag));
    if (!b.solids.empty()) {
        body.setFriction(b.solids[0]->collider->_friction);
        body.setRestitution(b.solids[0]->collider->_bounciness);
    }
    const btTransform pose = BodyPose(b);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    b.version = b.transform->Version();
    b.lastPos = b.transform->Position();
    b.lastRot = b.transform->Rotation();
    _world->addRigidBody(&body, -1, -1);
    body.forceActivationState(DISABLE_DEACTIVATION);  // bodies never sleep: a moved floor must drop them
    b.inWorld = true;
}

// ---- the step ----------------------------------------------------------------------------------------

void PhysicsWorldImpl::SweepLeaving() {
    for (size_t i = _bodies.size(); i-- > 0;) {
        if (i >= _bodies.size()) continue;
        BodyRec* b = _bodies[i];
        if (Leaving(b->object)) {
            RemoveBody(b);
            continue;
        }
        if (!b->childSolids) continue;
        for (size_t k = b->solids.size(); k-- > 0;)
            if (k < b->solids.size() && Leaving(b->solids[k]->object)) RemoveCollider(b->solids[k], true);
    }
    for (size_t i = _standalone.size(); i-- > 0;)
        if (i < _standalone.size() && Leaving(_standalone[i]->object)) RemoveCollider(_standalone[i], true);
}

bool PhysicsWorldImpl::SyncChildSolids(BodyRec& b) {
    const glm::vec3 bodyPos = b.transform->Position();
    const glm::quat invRot = glm::inverse(b.transform->Rotation());
    for (ColliderRec* s : b.solids) {
        if (s->object == b.object || s->transform->Version() == s->version) continue;
        s->version = s->transform->Version();
        const glm::vec3 pos = invRot * (s->transform->TransformPoint(s->collider->_center) - bodyPos);
        const glm::quat rot = glm::normalize(invRot * s->transform->Rotation());
        if (Near(pos, s->localPos) && std::fabs(glm::dot(rot, s->localRot)) > 1.f - 1e-6f) continue;
        if (!b.compound) return true;  // the one shape moved off the centre of mass: rebuild
        s->localPos = pos;
        s->localRot = rot;
        b.compound->updateChildTransform(s->slot, btTransform(ToBt(rot), ToBt(pos - b.com)), true);
    }
    return false;
}

void PhysicsWorldImpl::SyncIn() {
    for (size_t i = 0; i < _bodies.size(); ++i) {
        BodyRec* b = _bodies[i];
        if (!b->inWorld) continue;
        const unsigned v = b->transform->Version();
        if (v != b->version) {
            b->version = v;
            if (b->transform->LossyScale() != b->scale) {
                _world->removeRigidBody(b->body.get());
                b->inWorld = false;
                for (ColliderRec* s : b->solids) BuildShape(*s);  // the body is out of the world meanwhile
                ConfigureBody(*b);
                continue;
            }
            // A dynamic body is teleported; a kinematic one moves there during the step and pushes.
            const btTransform t = BodyPose(*b);
            b->body->setWorldTransform(t);
            if (!b->kinematic) b->body->setInterpolationWorldTransform(t);
            _world->updateSingleAabb(b->body.get());
        }
        if (b->childSolids && SyncChildSolids(*b)) ConfigureBody(*b);
    }
    // Static colliders and triggers: only those whose transforms moved since the last look.
    const std::vector<Transform*>& moved = Transform::Moved();
    for (size_t i = 0; i < moved.size(); ++i) {
        const Transform* t = moved[i];
        for (const auto& comp : t->Object()->Components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            ColliderRec* r = c ? c->_rec : nullptr;
            if (!r || !r->standalone || r->version == t->Version()) continue;
            if (t->LossyScale() != r->scale)
                ColliderChanged(*c);
            else
                PlaceStandalone(*r);
        }
    }
    Transform::ClearMoved();
}

void PhysicsWorldImpl::SyncOut() {
    for (BodyRec* b : _bodies) {
        if (!b->inWorld || b->kinematic) continue;
        const btTransform& t = b->body->getWorldTransform();
        // Without angular velocity the orientation cannot have changed (racers run with rotation locked).
        const glm::quat q = b->body->getAngularVelocity().isZero() ? b->lastRot : ToGlm(t.getRotation());
        const glm::vec3 p = ToGlm(t.getOrigin()) - q * b->com;
        Transform* tr = b->transform;
        if (q != b->lastRot) tr->SetRotation(q);
        if (p != b->lastPos) tr->SetPosition(p);
        b->lastRot = q;
        b->lastPos = p;
        b->version = tr->Version();
    }
}

void PhysicsWorldImpl::Step() {
    if (_dispatching) {
        Log::Error("physics: a step was asked for from inside a contact callback; ignored");
        return;
    }
    Flush();
    // Objects destroyed since the last step (in a contact or physics-step callback, say) leave now.
    if (const unsigned n = Engine::Get().DestroyRequests(); n != _destroyRequests) {
        _destroyRequests = n;
        SweepLeaving();
    }
    SyncIn();
    for (BodyRec* b : _bodies) {
        if (!b->inWorld) continue;
        Rigidbody& rb = *b->rb;
        b->preVelocity = ToGlm(b->body->getLinearVelocity());
        if (!b->kinematic) {
            if (rb._force != glm::vec3(0.f)) b->body->applyCentralForce(ToBt(rb._force));
            if (rb._torque != glm::vec3(0.f)) b->body->applyTorque(ToBt(rb._torque));
        }
        rb._force = rb._torque = glm::vec3(0.f);  // a force acts during one step only
    }
    _world->stepSimulation(btScalar(Time::FixedDelta), 0);  // exactly one step, no interpolation
    SyncOut();
    _contacts.Collect(*_dispatcher);
    struct Dispatching {
        bool& flag;
        explicit Dispatching(bool& f) : flag(f) { flag = true; }
        ~Dispatching() { flag = false; }
    } dispatching(_dispatching);
    _contacts.Dispatch();
}

// ---- ray casts ---------------------------------------------------------------------------------------

void PhysicsWorldImpl::RayTest(const btCollisionObject* o, const btVector3& from, const btVector3& dir,
                               float maxT, uint32_t mask, bool hitTriggers, float& bestT,
                               RaycastHit& best) const {
    auto test = [&](const ColliderRec& r, const btTransform& t) {
        if (r.trigger && !hitTriggers) return;
        if (!((mask >> (r.object->Layer() & 31)) & 1u)) return;
        const btTransform inv = t.inverse();
        const btVector3 lo = inv(from);
        const btVector3 ld = inv.getBasis() * dir;
        float hitT = 0.f;
        btVector3 n(0, 1, 0);
        bool hit = false;
        switch (r.collider->Shape()) {
            case ColliderShape::Box:
                hit = RayBox(lo, ld, r.halfExtents, hitT, n);
                break;
            case ColliderShape::Sphere:
                hit = RaySphere(lo, ld, btVector3(0, 0, 0), r.radius, hitT, n);
                break;
            case ColliderShape::Capsule:
                hit = RayCapsule(lo, ld, r.radius, r.halfHeight, hitT, n);
                break;
            case ColliderShape::Mesh: {
                if (r.meshIndices.empty()) break;
                const float len = std::min(maxT, bestT);
                MeshRay cb(lo, lo + ld * len);
                static_cast<btBvhTriangleMeshShape*>(r.shape.get())->performRaycast(&cb, lo, lo + ld * len);
                if (cb.hit) {
                    hit = true;
                    hitT = float(cb.m_hitFraction) * len;
                    n = cb.hitNormal.normalized();
                }
                break;
            }
        }
        if (!hit || hitT > maxT || hitT >= bestT) return;
        bestT = hitT;
        best.distance = hitT;
        best.point = ToGlm(from + dir * hitT);
        btVector3 wn = t.getBasis() * n;
        if (r.collider->Shape() == ColliderShape::Box) wn = CleanAxis(wn);
        best.normal = ToGlm(wn);
        best.collider = r.collider;
        best.object = r.object;
        best.rigidbody = r.body ? r.body->rb : nullptr;
    };
    if (o->getUserIndex() == RecCollider) {
        test(*static_cast<const ColliderRec*>(o->getUserPointer()), o->getWorldTransform());
        return;
    }
    const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
    for (const ColliderRec* s : b->solids) test(*s, ShapeWorldTransform(*s));
}

std::optional<RaycastHit> PhysicsWorldImpl::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                    float maxDistance, uint32_t layerMask, bool hitTriggers) {
    Flush();
    SyncIn();  // rays see colliders where they are drawn now
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0.f) || glm::any(glm::isnan(origin))) return std::nullopt;
    const glm::vec3 d = direction / len;
    // A ray without limit ends where it leaves the bounds of everything in the world.
    btVector3 lo, hi;
    _broadphase->getBroadphaseAabb(lo, hi);
    float tmin = 0.f, tmax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t1 = (float(lo[i]) - origin[i]) / d[i], t2 = (float(hi[i]) - origin[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
    }
    if (tmin > tmax) return std::nullopt;
    const float maxT = std::min(maxDistance, tmax + 1.f);

    const btVector3 from = ToBt(origin), dir = ToBt(d);
    float bestT = std::numeric_limits<float>::infinity();
    RaycastHit best;
    // Candidates from the broadphase: every object whose bounds the ray crosses.
    struct Candidates : btBroadphaseRayCallback {
        const PhysicsWorldImpl* world;
        btVector3 from, dir;
        float maxT;
        uint32_t mask;
        bool hitTriggers;
        float* bestT;
        RaycastHit* best;
        bool process(const btBroadphaseProxy* proxy) override {
            world->RayTest(static_cast<const btCollisionObject*>(proxy->m_clientObject), from, dir, maxT,
                           mask, hitTriggers, *bestT, *best);
            return true;
        }
    } cb;
    cb.world = this;
    cb.from = from;
    cb.dir = dir;
    cb.maxT = maxT;
    cb.mask = layerMask;
    cb.hitTriggers = hitTriggers;
    cb.bestT = &bestT;
    cb.best = &best;
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
    }
    cb.m_lambda_max = maxT;
    _broadphase->rayTest(from, from + dir * maxT, cb);
    if (bestT == std::numeric_limits<float>::infinity()) return std::nullopt;
    return best;
}

}  // namespace vx
