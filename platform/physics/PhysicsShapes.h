// Private to vx_platform.
#pragma once
#include <btBulletDynamicsCommon.h>

namespace vx {

struct BodyRec;
struct ColliderRec;

/// Builds the Bullet shapes of colliders from their components, and of bodies from their solids.
class PhysicsShapes {
public:
    /// Builds a collider's shape (and mesh data) for its transform's lossy scale now; a broken mesh gets an
    /// empty shape and one logged error. Frees the old shape unless the caller moved it out first.
    static void Build(ColliderRec& r);
    /// The collision shape of a body: its one solid as it is when centred on the centre of mass, else a
    /// new compound of its solids, else its placeholder. Sets the solids' slots; b.compound must be empty.
    static btCollisionShape* Assemble(BodyRec& b);
    /// Contact-added hook, called for mesh colliders only: contacts on an inner edge of a mesh take the
    /// triangles' normal, so that a racer runs smoothly over a flat mesh.
    static bool SmoothMeshEdge(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                               const btCollisionObjectWrapper* w1, int part1, int index1);
};

}  // namespace vx
