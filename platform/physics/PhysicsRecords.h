// Private to vx_platform.
#pragma once
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace vx {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;
struct BodyRec;

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

/// What the user pointer of a Bullet collision object is, told by its user index.
enum RecKind : int { RecCollider = 1, RecBody = 2 };

/// One collider in the world: its Bullet shape and, unless it is a solid part of a body, its own
/// collision object.
struct ColliderRec {
    uint32_t id = 0;  // creation order: the stable order of pairs and callbacks
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    Transform* transform = nullptr;
    BodyRec* body = nullptr;  // body it moves with (solid part or trigger); null when static
    bool trigger = false;
    bool solid = false;  // a child shape of body's collision shape
    int slot = -1;       // index in the world's standalone list, or child index in the body
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;  // mesh colliders: what the shape reads
    std::unique_ptr<btTriangleInfoMap> meshEdges;           // which mesh edges are inner (flat) ones
    std::vector<float> meshVertices;                        // scaled copies, xyz per vertex
    std::vector<int> meshIndices;
    std::unique_ptr<btCollisionObject> standalone;  // static colliders and triggers
    glm::vec3 localPos{0.f};                        // solid: centre in the body object's unscaled frame
    glm::quat localRot{1.f, 0.f, 0.f, 0.f};
    unsigned version = ~0u;      // transform version last applied
    glm::vec3 scale{1.f};        // lossy scale the shape was built for
    glm::vec3 halfExtents{0.f};  // box, scaled
    float radius = 0.f;          // sphere and capsule, scaled
    float halfHeight = 0.f;      // capsule: half the distance between the cap centres, scaled
    float volume = 0.f;
};

/// One rigid body in the world.
struct BodyRec {
    uint32_t id = 0;
    Rigidbody* rb = nullptr;
    SceneObject* object = nullptr;
    Transform* transform = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;      // when the solids are not one centred shape
    std::unique_ptr<btCollisionShape> placeholder;  // mass properties of a body without solids
    std::vector<ColliderRec*> solids;               // child shapes in index order
    std::vector<ColliderRec*> triggers;             // trigger colliders that follow the body
    int slot = -1;
    bool inWorld = false;
    bool kinematic = false;
    bool direct = false;       // the one solid's shape is the body's shape
    bool childSolids = false;  // some solid sits on a descendant object
    glm::vec3 com{0.f};        // body origin (centre of mass) in the object's unscaled frame
    glm::vec3 scale{1.f};
    unsigned version = ~0u;
    glm::vec3 lastPos{0.f};  // object pose last written back
    glm::quat lastRot{1.f, 0.f, 0.f, 0.f};
    glm::vec3 preVelocity{0.f};  // linear velocity just before the step
};

/// World transform of a collider's shape.
inline btTransform ShapeWorldTransform(const ColliderRec& r) {
    if (r.standalone) return r.standalone->getWorldTransform();
    const btTransform& bt = r.body->body->getWorldTransform();
    if (r.body->direct || !r.body->compound) return bt;
    return bt * r.body->compound->getChildTransform(r.slot);
}

/// A box face axis with components within 1e-6 of 0 or +-1 made exact, so quarter turns stay exact.
inline btVector3 CleanAxis(btVector3 a) {
    for (int i = 0; i < 3; ++i) {
        const btScalar c = a[i];
        if (btFabs(c) < btScalar(1e-6))
            a[i] = 0;
        else if (btFabs(c) > btScalar(1) - btScalar(1e-6))
            a[i] = c > 0 ? btScalar(1) : btScalar(-1);
    }
    return a;
}

/// True when the object or an ancestor is about to be destroyed.
bool Leaving(const SceneObject* o);

}  // namespace vx
