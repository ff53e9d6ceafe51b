// Private to vx_platform.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <vector>

namespace vx {

struct BodyRec;
struct ColliderRec;

/// Sets up the Bullet objects of bodies and colliders from their components and keeps them in step with the
/// transforms: poses and forces go into the bodies before a step, poses come back out after it.
class BodySync {
public:
    /// All three are the world's and outlive the sync; `bodies` is the world's list of body records.
    BodySync(btDiscreteDynamicsWorld& world, const std::vector<BodyRec*>& bodies, const glm::vec3& gravity)
        : _world(world), _bodies(bodies), _gravity(gravity) {}

    /// Creates the rigid body of a new record with its component's velocities; Configure adds it to the
    /// world.
    void CreateBody(BodyRec& b);
    /// Takes a body out of the world; its component keeps the velocities for a later return.
    void DetachBody(BodyRec& b);
    /// Recomputes a body's shape, centre of mass, mass and flags from its solids and component, places it at
    /// its transform and (re)adds it to the world.
    void Configure(BodyRec& b);

    /// Gives a static collider or trigger its own collision object in the world: kinematic and awake when it
    /// follows a body, else static and asleep.
    void CreateStandalone(ColliderRec& r);
    /// Takes a standalone collision object out of the world.
    void DetachStandalone(ColliderRec& r);
    /// Puts a standalone collision object at its transform's pose and refreshes its bounds.
    void Place(ColliderRec& r);
    /// A collider's shape, centre or material changed (trigger flag unchanged): rebuilds its shape and the
    /// body or collision object that holds it.
    void Reshape(ColliderRec& r);

    /// Transform writes since the last look reach the bodies in the world (teleport or kinematic move), and
    /// a new lossy scale rebuilds a body's shapes.
    void SyncBodiesIn();
    /// Before a step: notes each body's velocity and applies its component's force and torque, once.
    void ApplyForces();
    /// After a step: dynamic bodies' poses are written back to their transforms.
    void SyncOut();

    /// Bullet's per-second damping for a drag that divides the velocity by (1 + drag * dt) each step.
    static btScalar BulletDamping(float drag);

private:
    bool SyncChildSolids(BodyRec& b);

    btDiscreteDynamicsWorld& _world;
    const std::vector<BodyRec*>& _bodies;
    const glm::vec3& _gravity;
};

}  // namespace vx
