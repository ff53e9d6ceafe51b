/*
 * Decides whether two collision objects may touch, by reducing each to a small summary and
 * applying the rules to the two summaries. The broadphase hook only unwraps the proxies and
 * forwards to the same test that other callers use, so both give one answer. Layers and body kinds
 * are read anew on each call.
 */
#include "platform/physics/PairFilter.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsRecords.h"

namespace vx {

namespace {

struct Party {
    int layer = 0;
    const BodyRec* body = nullptr;
    bool trigger = false;
    bool dynamic = false;
    bool shaped = true;
};

// The user index tells which record type the user pointer holds, so it must be read before the
// cast. Without a body, a collider counts as neither moving nor dynamic.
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
        // A body with no solid colliders has nothing to touch with, so its pairs are refused.
        p.shaped = !b->solids.empty();
    }
    return p;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                      static_cast<const btCollisionObject*>(p1->m_clientObject));
}

bool PairFilter::ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const {
    const Party pa = Describe(a), pb = Describe(b);
    if (!pa.shaped || !pb.shaped) return false;
    if (pa.body && pa.body == pb.body) return false;  // parts of one body never touch each other
    if (!_layers.Collide(pa.layer, pb.layer)) return false;
    if (pa.trigger || pb.trigger) return pa.body || pb.body;  // a trigger needs something that moves
    return pa.dynamic || pb.dynamic;                          // static and kinematic parts only push bodies
}

}  // namespace vx
