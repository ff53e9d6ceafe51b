/*
 * Holds a rigid body's settings and motion and passes them to Bullet while the physics world keeps
 * a record for it. Without a record, velocities stay in the fields; with one, they are read from
 * and written to the Bullet body itself. Continuous forces and torques gather in _force and
 * _torque for the next step, while impulses change the velocity at once.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Contract.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace vx {

/// "centerOfMass" in templates: a vector sets it, null or absence leaves it automatic.
template <>
struct FieldCodec<CenterOfMassField> {
    static void Read(CenterOfMassField& v, const FieldValue& j, FieldReadContext& ctx) {
        if (j.IsNull()) {
            v = CenterOfMassField{};
            return;
        }
        FieldCodec<glm::vec3>::Read(v.value, j, ctx);
        v.set = true;
    }
    static void Copy(CenterOfMassField& dst, const CenterOfMassField& src, const CloneMap&) { dst = src; }
};

// The world still refers to this object while it has a record or waits to join, so a body
// destroyed in that state must leave here.
Rigidbody::~Rigidbody() {
    if (_rec || _pending) PhysicsWorld::Get().Impl().DisableBody(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().Impl().EnableBody(*this);
}

void Rigidbody::OnDisable() {
    // Pushes queued before the disable are dropped, so they can't act after a later enable.
    _force = _torque = glm::vec3(0.f);
    if (_rec || _pending) PhysicsWorld::Get().Impl().DisableBody(*this);
}

void Rigidbody::Changed() {
    if (_rec) PhysicsWorld::Get().Impl().BodyChanged(*this);
}

void Rigidbody::SetMass(float m) {
    if (_mass == m) return;
    _mass = m;
    Changed();
}

void Rigidbody::SetUseGravity(bool on) {
    if (_useGravity == on) return;
    _useGravity = on;
    Changed();
}

void Rigidbody::SetKinematic(bool on) {
    if (_isKinematic == on) return;
    _isKinematic = on;
    Changed();
}

void Rigidbody::SetDrag(float d) {
    _drag = d;
    if (_rec) _rec->body->setDamping(BodySync::BulletDamping(_drag), BodySync::BulletDamping(_angularDrag));
}

void Rigidbody::SetAngularDrag(float d) {
    _angularDrag = d;
    if (_rec) _rec->body->setDamping(BodySync::BulletDamping(_drag), BodySync::BulletDamping(_angularDrag));
}

void Rigidbody::SetFreezeRotation(bool on) {
    if (_freezeRotation == on) return;
    _freezeRotation = on;
    Changed();
}

glm::vec3 Rigidbody::CenterOfMass() const {
    if (_centerOfMass.set || !_rec) return _centerOfMass.value;
    // The record's centre includes the scale, so dividing gives local units: 1.0 at scale 2
    // returns 0.5. An axis with zero scale returns 0 instead of dividing by zero.
    const glm::vec3 s = _rec->scale;
    return {s.x != 0 ? _rec->com.x / s.x : 0.f, s.y != 0 ? _rec->com.y / s.y : 0.f,
            s.z != 0 ? _rec->com.z / s.z : 0.f};
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
    // The flag, not the value, marks a chosen centre: setting (0, 0, 0) pins it to the object's
    // origin, which is not the same as automatic.
    _centerOfMass = {true, local};
    Changed();
}

void Rigidbody::ResetCenterOfMass() {
    _centerOfMass = {};
    Changed();
}

glm::vec3 Rigidbody::WorldCenterOfMass() const {
    // Bullet places a body's origin at its centre of mass, so no offset is added.
    if (_rec && _rec->inWorld) return ToGlm(_rec->body->getWorldTransform().getOrigin());
    return GetTransform() ? GetTransform()->TransformPoint(CenterOfMass()) : CenterOfMass();
}

glm::vec3 Rigidbody::Velocity() const {
    return _rec ? ToGlm(_rec->body->getLinearVelocity()) : _velocity;
}

namespace {
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

void Rigidbody::SetVelocity(const glm::vec3& v) {
    VX_ASSERT(Finite(v));
    if (!Finite(v)) return;
    // The caller states the velocity from now on: a force queued before, meant for the old velocity, would
    // overrun it in the next step (a jump's take-off would leave faster than set).
    _force = glm::vec3(0.f);
    WriteVelocity(v);
}

void Rigidbody::WriteVelocity(const glm::vec3& v) {
    if (!_rec) {
        _velocity = v;
        return;
    }
    _rec->body->setLinearVelocity(ToBt(v));
    // Bullet doesn't wake a sleeping body when its velocity is set; without this the new velocity
    // would have no effect until something else woke the body.
    _rec->body->activate(true);
}

glm::vec3 Rigidbody::AngularVelocity() const {
    return _rec ? ToGlm(_rec->body->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    VX_ASSERT(Finite(w));
    if (!Finite(w)) return;
    _torque = glm::vec3(0.f);  // like SetVelocity: a torque queued before would overrun it
    if (!_rec) {
        _angularVelocity = w;
        return;
    }
    _rec->body->setAngularVelocity(ToBt(w));
    _rec->body->activate(true);
}

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
    VX_ASSERT(Finite(f));
    if (!Finite(f)) return;
    if (_isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            _force += f;
            break;
        case ForceMode::Acceleration:
            _force += f * _mass;
            // Scaled by mass so that the step's division by mass cancels out: an acceleration of 3
            // at mass 2 queues a force of 6.
            break;
        case ForceMode::Impulse:
            // Goes through WriteVelocity because SetVelocity would clear the queued force. An
            // impulse of 10 at mass 2 adds 5 units/s; the floor of 1e-4 keeps a zero mass from
            // dividing by zero.
            WriteVelocity(Velocity() + f / std::max(_mass, 1e-4f));
            break;
        case ForceMode::VelocityChange:
            WriteVelocity(Velocity() + f);
            break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& t) {
    VX_ASSERT(Finite(t));
    if (!Finite(t)) return;
    if (!_isKinematic) _torque += t;
}

void Rigidbody::EditorFields(FieldList<Rigidbody>& f) {
    f.Field("mass", &Rigidbody::_mass)
        .Field("useGravity", &Rigidbody::_useGravity)
        .Field("isKinematic", &Rigidbody::_isKinematic)
        .Field("drag", &Rigidbody::_drag)
        .Field("angularDrag", &Rigidbody::_angularDrag)
        .Field("freezeRotation", &Rigidbody::_freezeRotation)
        .Field("centerOfMass", &Rigidbody::_centerOfMass);
}

VX_REGISTER_COMPONENT(Rigidbody, "Rigidbody", &Rigidbody::EditorFields);

}  // namespace vx
