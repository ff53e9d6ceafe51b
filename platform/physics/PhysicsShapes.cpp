/*
 * Turns collider components into Bullet shapes and joins a body's solid shapes into the one shape
 * its rigid body uses. Build stores scaled sizes, a volume and the finished shape in the
 * collider's record, so the scale is baked in and a change of scale needs a new Build. Assemble
 * works on shapes that Build has already made and only points to them: the records keep ownership
 * and have to outlive the body's use of them. SmoothMeshEdge runs later, during contact
 * generation, and relies on the edge data Build generates for meshes.
 */
#include "platform/physics/PhysicsShapes.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/SphereCollider.h"

namespace vx {

namespace {

// Picks the largest scale axis so that a sphere stays round: radius 0.5 at scale (1, 2, 3) becomes
// 1.5.
float MaxAbs(const glm::vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

}  // namespace

void PhysicsShapes::Build(ColliderRec& r) {
    const Collider& c = *r.collider;
    r.scale = r.transform->LossyScale();
    const glm::vec3 s = glm::abs(r.scale);
    // Sizes are reset first, so a rebuilt record keeps none from its former shape.
    r.halfExtents = glm::vec3(0.f);
    r.radius = r.halfHeight = 0.f;
    // Floor for half extents and radii, so a zero size or scale still gives a shape with some
    // thickness.
    constexpr float Tiny = 1e-4f;
    switch (c.Shape()) {
        case ColliderShape::Box: {
            // Size (2, 1, 0) at scale (1, -2, 1) gives half extents (1, 1, 0.0001): signs are
            // dropped and the flat axis is raised to the floor.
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
            // The capsule stands along Y, so X and Z scale its radius and Y its height. The height
            // counts the caps and is raised to at least one diameter. Radius 0.5 and height 2 at
            // scale 1 give a half height of 0.5, while height 0.6 is raised to 1 and leaves a half
            // height of 0, which is a sphere.
            r.radius = std::max(std::fabs(cap.Radius()) * std::max(s.x, s.z), Tiny);
            const float height = std::max(std::fabs(cap.Height()) * s.y, 2.f * r.radius);
            r.halfHeight = height * 0.5f - r.radius;
            // A cylinder between the cap centres plus the two caps, which make one full sphere.
            r.volume = 3.14159265f * r.radius * r.radius * (2.f * r.halfHeight + 1.33333333f * r.radius);
            r.shape = std::make_unique<btCapsuleShape>(r.radius, 2.f * r.halfHeight);
            break;
        }
        case ColliderShape::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            const auto& v = m.Vertices();
            const auto& t = m.Triangles();
            // Bullet reads the indices unchecked, so a count that is not a multiple of three or an
            // index outside the vertices rejects the whole mesh. An empty list is rejected too,
            // but without a log entry.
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
                // The signed scale is used here, so a negative axis mirrors the mesh, whereas the
                // other shapes take absolute scale.
                const glm::vec3 q = p * r.scale;
                r.meshVertices.insert(r.meshVertices.end(), {q.x, q.y, q.z});
            }
            r.meshIndices = t;
            btIndexedMesh im;
            im.m_numTriangles = static_cast<int>(t.size() / 3);
            // Bullet keeps these pointers and copies nothing. The record's vertex and index
            // vectors must not be resized or freed while the shape is in use.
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
            // Stores in the map how neighbouring triangles meet and links the map to the shape.
            // SmoothMeshEdge depends on it, so the map has to live as long as the shape.
            btGenerateInternalEdgeInfo(bvh.get(), r.meshEdges.get());
            r.shape = std::move(bvh);
            break;
        }
    }
}

// One shape centred on the centre of mass is used as it is; anything else goes into a compound.
btCollisionShape* PhysicsShapes::Assemble(BodyRec& b) {
    btCollisionShape* shape = b.placeholder.get();
    b.direct = false;
    // Bullet puts a body's origin at its centre of mass, so a shape can stand alone only with no
    // offset or rotation from there. The comparison is exact; the slightest difference leads to a
    // compound.
    if (b.solids.size() == 1 && b.solids[0]->localPos == b.com &&
        b.solids[0]->localRot == glm::quat(1, 0, 0, 0)) {
        shape = b.solids[0]->shape.get();
        b.solids[0]->slot = 0;
        b.direct = true;
    } else if (!b.solids.empty()) {
        // Above eight children the compound keeps a bounding tree to find the ones near a contact;
        // up to eight it goes through them in turn.
        b.compound =
            std::make_unique<btCompoundShape>(b.solids.size() > 8, static_cast<int>(b.solids.size()));
        for (size_t i = 0; i < b.solids.size(); ++i) {
            ColliderRec* s = b.solids[i];
            // The slot has to equal the child index, because ShapeWorldTransform looks up the
            // child's transform with it.
            s->slot = static_cast<int>(i);
            // Children are placed relative to the centre of mass: a solid at height 1 with the
            // centre at 0.25 goes in at 0.75.
            b.compound->addChildShape(btTransform(ToBt(s->localRot), ToBt(s->localPos - b.com)),
                                      s->shape.get());
        }
        shape = b.compound.get();
    }
    return shape;
}

// Bullet's edge helper wants the mesh as side B; a mesh on side A is turned around for the call.
bool PhysicsShapes::SmoothMeshEdge(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0,
                                   int index0, const btCollisionObjectWrapper* w1, int part1, int index1) {
    // While a mesh is tested, its wrapper holds the single triangle at hand, so the type to look
    // for is the triangle, not the mesh.
    const bool meshIsA = w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE;
    if (!meshIsA && w1->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return true;
    // Exchanges the two sides of the contact. The normal is negated because it is defined on side
    // B, and a second call restores the original order.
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

}  // namespace vx
