/*
 * Carries state between transforms and Bullet in both directions. A body starts with CreateBody,
 * and Configure then gives it its real shape, mass and pose and puts it in the world; a collider
 * outside a body's shape gets its own collision object instead. Around a step the order is
 * SyncBodiesIn, ApplyForces, the step itself, then SyncOut. The version kept in each record
 * separates transform writes made elsewhere from those made here. Bullet puts a body's origin at
 * its centre of mass, so poses are shifted by `com` on the way in and back on the way out.
 */
#include "platform/physics/BodySync.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsShapes.h"
#include "platform/physics/Rigidbody.h"

namespace vx {

namespace {

// The tolerance is absolute and per axis. A NaN on any axis fails the comparison, so it counts as
// a difference.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(1e-5f)));
}

// Pose of a body's centre of mass from its object's transform.
btTransform BodyPose(const BodyRec& b) {
    const glm::quat q = b.transform->Rotation();
    const glm::vec3 p = b.transform->Position();
    // `com` already includes the object's scale, so only the rotation is applied. Position (0, 1,
    // 0), a quarter turn about z and com (1, 0, 0) give the origin (0, 2, 0).
    return btTransform(ToBt(q), ToBt(p + q * b.com));
}

}  // namespace

btScalar BodySync::BulletDamping(float drag) {
    // Written as a negation so that NaN ends here too, along with zero and negative drag.
    if (!(drag > 0.f)) return 0;
    // Bullet scales the velocity by (1 - damping)^dt each step; this makes that 1 / (1 + drag * dt).
    const double dt = Time::FixedDelta;
    // Raising to -1/dt cancels Bullet's power of dt. With a dt of 0.02 and drag 1, 1.02^-50 is
    // about 0.3715, so the damping is about 0.6285, and 0.3715^0.02 gives back 1/1.02.
    return btScalar(std::clamp(1.0 - std::pow(1.0 + drag * dt, -1.0 / dt), 0.0, 1.0));
}

// ---- set-up ------------------------------------------------------------------------------------------

void BodySync::CreateBody(BodyRec& b) {
    const Rigidbody& rb = *b.rb;
    // The sphere, mass and inertia serve only until Configure replaces them. The record owns the
    // sphere because Bullet keeps a bare pointer to it.
    b.placeholder = std::make_unique<btSphereShape>(btScalar(0.5));
    btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, b.placeholder.get(), btVector3(0.1f, 0.1f, 0.1f));
    b.body = std::make_unique<btRigidBody>(ci);
    b.body->setUserPointer(&b);
    // The index tells which record type the user pointer leads to: a BodyRec here, a ColliderRec
    // in CreateStandalone. The record must keep its address while Bullet holds the pointer.
    b.body->setUserIndex(RecBody);
    b.body->setLinearVelocity(ToBt(rb._velocity));
    b.body->setAngularVelocity(ToBt(rb._angularVelocity));
}

void BodySync::DetachBody(BodyRec& b) {
    if (b.inWorld) _world.removeRigidBody(b.body.get());
    b.inWorld = false;
    Rigidbody& rb = *b.rb;
    rb._velocity = ToGlm(b.body->getLinearVelocity());
    rb._angularVelocity = ToGlm(b.body->getAngularVelocity());
}

void BodySync::CreateStandalone(ColliderRec& r) {
    const Collider& c = *r.collider;
    const bool followsBody = r.body != nullptr;
    r.standalone = std::make_unique<btCollisionObject>();
    btCollisionObject* o = r.standalone.get();
    o->setCollisionShape(r.shape.get());
    o->setUserPointer(&r);
    o->setUserIndex(RecCollider);
    int flags = o->getCollisionFlags();
    // Bullet still finds contacts for such an object but the solver applies no impulse to them.
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (r.meshEdges) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags |= followsBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    o->setFriction(c._friction);
    o->setRestitution(c._bounciness);
    // The object has no broadphase handle yet, so Place only sets the pose; adding it to the world
    // then computes the bounds from that pose.
    Place(r);
    _world.addCollisionObject(o, -1, -1);
    // Static parts sleep (Bullet skips them until something active comes near); triggers that follow a
    // body stay awake.
    o->forceActivationState(followsBody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void BodySync::DetachStandalone(ColliderRec& r) {
    _world.removeCollisionObject(r.standalone.get());
}

void BodySync::Place(ColliderRec& r) {
    const glm::quat q = r.transform->Rotation();
    const glm::vec3 p = r.transform->TransformPoint(r.collider->_center);
    const btTransform t(ToBt(q), ToBt(p));
    r.standalone->setWorldTransform(t);
    r.standalone->setInterpolationWorldTransform(t);
    r.version = r.transform->Version();
    // Without a handle there is no broadphase entry to refresh, as on the first call from
    // CreateStandalone.
    if (r.standalone->getBroadphaseHandle()) _world.updateSingleAabb(r.standalone.get());
}

void BodySync::Reshape(ColliderRec& r) {
    const Collider& c = *r.collider;
    // The old shape (and the mesh data it reads) lives until nothing refers to it.
    std::unique_ptr<btCollisionShape> oldShape = std::move(r.shape);
    std::unique_ptr<btTriangleIndexVertexArray> oldMesh = std::move(r.meshArray);
    std::unique_ptr<btTriangleInfoMap> oldEdges = std::move(r.meshEdges);
    // Moving a vector keeps its heap buffer, so pointers into the old vertices and indices stay
    // valid until this method returns.
    std::vector<float> oldVertices = std::move(r.meshVertices);
    std::vector<int> oldIndices = std::move(r.meshIndices);
    PhysicsShapes::Build(r);
    if (r.solid) {
        // A solid is part of its body's shape, and a new volume or centre can shift the centre of
        // mass and inertia, so the whole body is configured again.
        Configure(*r.body);
        return;
    }
    btCollisionObject* o = r.standalone.get();
    o->setCollisionShape(r.shape.get());
    const int custom = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    o->setCollisionFlags(r.meshEdges ? (o->getCollisionFlags() | custom)
                                     : (o->getCollisionFlags() & ~custom));
    o->setFriction(c._friction);
    o->setRestitution(c._bounciness);
    // Cached pair algorithms were made for the old shape; dropping them makes Bullet create new
    // ones that fit the new shape.
    _world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(),
                                                                           _world.getDispatcher());
    Place(r);
}

void BodySync::Configure(BodyRec& b) {
    // Adding the body again at the end lets Bullet sort it as static or dynamic and find its
    // bounds and pairs afresh. A body not yet in the world skips the removal.
    if (b.inWorld) _world.removeRigidBody(b.body.get());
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
            // The result is in the body's axes but in world units, since the scale is already
            // applied. An unrotated body at (2, 0, 0) and a shape centre at (3, 1, 0) give (1, 1,
            // 0).
            s->localPos = invRot * (s->transform->TransformPoint(s->collider->_center) - bodyPos);
            s->localRot = glm::normalize(invRot * s->transform->Rotation());
            s->version = s->transform->Version();
            b.childSolids = true;
        }
        totalVolume += s->volume;
        // Solids count by volume: volume 1 at the origin and volume 3 at (2, 0, 0) put the centre
        // of mass at (1.5, 0, 0).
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

    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);  // the body lets go of it first
    btCollisionShape* shape = PhysicsShapes::Assemble(b);
    body.setCollisionShape(shape);
    oldCompound.reset();

    b.kinematic = rb._isKinematic;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;  // setMassProps(0) marked it static
    } else {
        // Bullet takes zero mass to mean static, so a dynamic body keeps a small positive one.
        const float mass = std::max(rb._mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (!rb._freezeRotation) shape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
    }
    // This must follow setMassProps, which changes the static flag itself.
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    body.setAngularFactor(rb._freezeRotation ? 0 : 1);
    if (rb._freezeRotation) body.setAngularVelocity(btVector3(0, 0, 0));
    // addRigidBody gives the world's gravity to a dynamic body without this flag, which would
    // overwrite the zero gravity set below.
    int bodyFlags = rb._useGravity ? (body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                                   : (body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // A body that cannot turn has no inertia: its gyroscopic impulse is zero, so the solver skips working it
    // out at every step.
    if (rb._freezeRotation)
        bodyFlags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    else
        bodyFlags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    body.setFlags(bodyFlags);
    body.setGravity(rb._useGravity ? ToBt(_gravity) : btVector3(0, 0, 0));
    body.setDamping(BulletDamping(rb._drag), BulletDamping(rb._angularDrag));
    if (!b.solids.empty()) {
        body.setFriction(b.solids[0]->collider->_friction);
        body.setRestitution(b.solids[0]->collider->_bounciness);
    }
    const btTransform pose = BodyPose(b);
    body.setWorldTransform(pose);
    // With both transforms equal, Bullet sees no motion between them, so a kinematic body gets no
    // velocity from being placed.
    body.setInterpolationWorldTransform(pose);
    b.version = b.transform->Version();
    b.lastPos = b.transform->Position();
    b.lastRot = b.transform->Rotation();
    _world.addRigidBody(&body, -1, -1);
    body.forceActivationState(DISABLE_DEACTIVATION);  // bodies never sleep: a moved floor must drop them
    b.inWorld = true;
}

// ---- sync --------------------------------------------------------------------------------------------

bool BodySync::SyncChildSolids(BodyRec& b) {
    const glm::vec3 bodyPos = b.transform->Position();
    const glm::quat invRot = glm::inverse(b.transform->Rotation());
    for (ColliderRec* s : b.solids) {
        if (s->object == b.object || s->transform->Version() == s->version) continue;
        s->version = s->transform->Version();
        const glm::vec3 pos = invRot * (s->transform->TransformPoint(s->collider->_center) - bodyPos);
        const glm::quat rot = glm::normalize(invRot * s->transform->Rotation());
        // Version also changes when the body itself moves, so the relative pose decides. The
        // absolute value treats q and -q as one rotation, and the limit lets about 0.16 degrees
        // pass. The stored pose is left alone on a skip, so slow drift adds up until it is
        // noticed.
        if (Near(pos, s->localPos) && std::fabs(glm::dot(rot, s->localRot)) > 1.f - 1e-6f) continue;
        if (!b.compound) return true;  // the one shape moved off the centre of mass: rebuild
        s->localPos = pos;
        s->localRot = rot;
        // Children of the compound are placed relative to the centre of mass, hence the
        // subtraction; the last argument refreshes the compound's local bounds.
        b.compound->updateChildTransform(s->slot, btTransform(ToBt(rot), ToBt(pos - b.com)), true);
    }
    return false;
}

void BodySync::SyncBodiesIn() {
    for (size_t i = 0; i < _bodies.size(); ++i) {
        BodyRec* b = _bodies[i];
        if (!b->inWorld) continue;
        const unsigned v = b->transform->Version();
        if (v != b->version) {
            b->version = v;
            if (b->transform->LossyScale() != b->scale) {
                _world.removeRigidBody(b->body.get());
                b->inWorld = false;
                for (ColliderRec* s : b->solids)
                    PhysicsShapes::Build(*s);  // the body is out of the world meanwhile
                Configure(*b);
                continue;
            }
            // A dynamic body is teleported; a kinematic one moves there during the step and pushes.
            const btTransform t = BodyPose(*b);
            b->body->setWorldTransform(t);
            // Bullet derives a kinematic body's velocity from the gap between the two transforms:
            // 0.1 units in a 0.02 s step is 5 units/s.
            if (!b->kinematic) b->body->setInterpolationWorldTransform(t);
            _world.updateSingleAabb(b->body.get());
        }
        // Checked even when the body's version is unchanged, because a child can move alone.
        if (b->childSolids && SyncChildSolids(*b)) Configure(*b);
    }
}

void BodySync::ApplyForces() {
    for (BodyRec* b : _bodies) {
        if (!b->inWorld) continue;
        Rigidbody& rb = *b->rb;
        b->preVelocity = ToGlm(b->body->getLinearVelocity());
        if (!b->kinematic) {
            if (rb._force != glm::vec3(0.f)) b->body->applyCentralForce(ToBt(rb._force));
            if (rb._torque != glm::vec3(0.f)) b->body->applyTorque(ToBt(rb._torque));
        }
        // Cleared for kinematic bodies too, so forces given meanwhile do not pile up until the
        // body turns dynamic.
        rb._force = rb._torque = glm::vec3(0.f);  // a force acts during one step only
    }
}

void BodySync::SyncOut() {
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
        // Read after the writes above, so the next SyncBodiesIn does not take them for an outside
        // move and teleport the body.
        b->version = tr->Version();
    }
}

}  // namespace vx
