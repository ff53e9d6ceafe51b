#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace vx {

template <class T>
class FieldList;
struct BodyRec;

/// How AddForce applies its vector.
enum class ForceMode {
    Force,          ///< continuous force in newtons: acts during the next physics step only
    Acceleration,   ///< continuous acceleration (mass ignored): acts during the next physics step only
    Impulse,        ///< instant change of momentum: velocity changes by vector / mass at once
    VelocityChange  ///< instant change of velocity (mass ignored)
};

/// Centre of mass as an editor field: automatic until a value is given.
struct CenterOfMassField {
    bool set = false;
    glm::vec3 value{0.f};
};

/// Rigid body: moves its object (and the colliders on it and below it) under gravity, forces and
/// contacts. Physics writes the pose back to the transform after each 0.02 s step; a write to the
/// transform teleports the body. A kinematic body instead follows its transform and pushes dynamic
/// bodies out of its way.
///
/// Drag is linear damping: each step the velocity is multiplied by 1 / (1 + drag * 0.02) before that
/// step's forces and gravity add to it; angular drag does the same to the angular velocity.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    /// Mass in kilograms (> 0).
    float Mass() const { return _mass; }
    void SetMass(float m);
    /// Whether world gravity pulls the body.
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool on);
    /// A kinematic body is moved by its transform only and is not pushed by anything.
    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool on);
    /// Linear drag per second (see the class comment).
    float Drag() const { return _drag; }
    void SetDrag(float d);
    /// Angular drag per second.
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float d);
    /// Locks every rotation axis: contacts and torques never turn the body.
    bool FreezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool on);
    /// Centre of mass in the object's local space; automatic (the volume-weighted centre of the body's
    /// colliders) until set.
    glm::vec3 CenterOfMass() const;
    void SetCenterOfMass(const glm::vec3& local);
    /// Back to the automatic centre of mass.
    void ResetCenterOfMass();
    /// Centre of mass in world space.
    glm::vec3 WorldCenterOfMass() const;

    // The vectors given below must be finite (a checked contract): a non-finite one would spread through
    // the body's pose and every contact it takes part in, so it is ignored.

    /// Linear velocity, world units/s.
    glm::vec3 Velocity() const;
    /// Sets the linear velocity at once (and wakes the body). Drops the force queued with AddForce before
    /// it, so the next step starts from exactly `v`; forces added after it act as usual.
    void SetVelocity(const glm::vec3& v);
    /// Angular velocity, radians/s about world axes.
    glm::vec3 AngularVelocity() const;
    /// Sets the angular velocity at once; drops the torque queued before it, like SetVelocity.
    void SetAngularVelocity(const glm::vec3& w);
    /// Applies a force through the centre of mass (see ForceMode); kinematic bodies ignore it.
    void AddForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
    /// Instant impulse through the centre of mass, N*s.
    void AddImpulse(const glm::vec3& j) { AddForce(j, ForceMode::Impulse); }
    /// Continuous torque about the centre of mass (world axes, N*m): acts during the next step only.
    void AddTorque(const glm::vec3& t);

    /// True while the body is part of the physics world (or waits to join it before the next step).
    bool InWorld() const { return _rec != nullptr || _pending; }

    /// Joins the world before the next step or ray cast.
    void OnEnable() override;
    /// Leaves the world at once; its touching pairs end with the next step's callbacks.
    void OnDisable() override;
    /// Editor fields: mass, useGravity, isKinematic, drag, angularDrag, freezeRotation, centerOfMass.
    static void EditorFields(FieldList<Rigidbody>& f);

private:
    friend class BodySync;
    friend class PhysicsWorldImpl;
    void Changed();
    /// Writes the linear velocity, keeping the queued force (impulses add to a queued push).
    void WriteVelocity(const glm::vec3& v);

    float _mass = 1.f;
    bool _useGravity = true;
    bool _isKinematic = false;
    float _drag = 0.f;
    float _angularDrag = 0.05f;
    bool _freezeRotation = false;
    CenterOfMassField _centerOfMass;
    glm::vec3 _velocity{0.f};         // while not in the world
    glm::vec3 _angularVelocity{0.f};  // while not in the world
    glm::vec3 _force{0.f};            // for the next step
    glm::vec3 _torque{0.f};
    BodyRec* _rec = nullptr;  // owned by the physics world
    bool _pending = false;
};

}  // namespace vx
