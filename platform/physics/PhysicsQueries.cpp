/*
 * Casts a ray into the physics world and returns the nearest hit. The ray is first clipped to the
 * bounds of the broadphase, which then proposes candidate objects; each candidate's colliders are
 * tested exactly, in their own local space, with a routine per shape. Candidates share one best
 * distance, which shrinks as nearer hits are found, and the result is written only when a hit
 * beats it. Distances are in world units because the direction is normalised once at the start and
 * then only rotated.
 */
#include "platform/physics/PhysicsQueries.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/Rigidbody.h"

namespace vx {

namespace {

// Where a ray first enters the axis-aligned box [-h, h] (t >= 0), with the entry face's normal. A ray
// that starts inside gives no hit.
bool RayBox(const btVector3& o, const btVector3& d, const glm::vec3& h, float& t, btVector3& n) {
    // Each axis cuts the ray to the span between two faces, and the box is hit where all three
    // spans overlap. For h = 1 on each axis, o = (-3, 0, 0) and d = (1, 0, 0), x gives the span 2
    // to 4, so t = 2 with normal (-1, 0, 0).
    float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0.f;
    for (int i = 0; i < 3; ++i) {
        const float oi = float(o[i]), di = float(d[i]), hi = h[i];
        // A ray parallel to these faces never crosses them: it misses if it starts outside the
        // slab, otherwise this axis sets no limit.
        if (std::fabs(di) < 1e-12f) {
            if (oi < -hi || oi > hi) return false;
            continue;
        }
        float t1 = (-hi - oi) / di, t2 = (hi - oi) / di;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            // The entry face looks against the ray, so its normal has the opposite sign of the
            // direction.
            sign = di > 0 ? -1.f : 1.f;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // A negative entry distance means that the ray starts inside the box or that the box lies
    // behind it.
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
    // A negative disc means the line passes the sphere by; a positive b means the ray is heading
    // away from the centre.
    if (disc < 0.f || b > 0.f) return false;
    t = -b - std::sqrt(disc);
    if (t < 0.f) return false;
    n = (m + d * t) / r;
    return true;
}

// First entry of a ray into a capsule along y (cap centres at +-hh).
bool RayCapsule(const btVector3& o, const btVector3& d, float r, float hh, float& t, btVector3& n) {
    // The point of the capsule's axis segment nearest to the origin decides whether the ray starts
    // inside.
    const float cy = std::clamp(float(o.y()), -hh, hh);
    if ((o - btVector3(0, cy, 0)).length2() <= r * r) return false;  // starts inside
    bool hit = false;
    // The side is solved as a circle in the xz plane, where d is usually shorter than 1, so a
    // stays in the formula. A ray along y has no side hit and is left to the caps.
    const float a = float(d.x() * d.x() + d.z() * d.z());
    if (a > 1e-12f) {
        const float b = float(o.x() * d.x() + o.z() * d.z()),
                    c = float(o.x() * o.x() + o.z() * o.z()) - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0.f) {
            const float tc = (-b - std::sqrt(disc)) / a;
            const float y = float(o.y()) + tc * float(d.y());
            // The quadratic describes an endless cylinder, so only hits between the cap centres
            // count.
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
        // Only the outer half of each cap sphere is surface. With hh = 1, a hit on the upper
        // sphere at y = 0.6 lies within the cylinder and is dropped.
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

// Tests one broadphase candidate of a ray cast against its colliders; keeps the nearest hit.
void TestCandidate(const btCollisionObject* o, const btVector3& from, const btVector3& dir, float maxT,
                   uint32_t mask, bool hitTriggers, float& bestT, RaycastHit& best) {
    auto test = [&](const ColliderRec& r, const btTransform& t) {
        if (r.trigger && !hitTriggers) return;
        if (!((mask >> (r.object->Layer() & 31)) & 1u)) return;
        // The transform only rotates and moves, so a distance found in local space is also the
        // world distance.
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
                // The segment ends at the best hit so far, since anything beyond it could not win.
                // A fraction of 0.25 on a length of 8 gives hitT = 2.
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
        // On equal distances the collider tested first keeps the hit.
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
    // A body's object stands for all its solid colliders, so each is tested at its own world
    // transform.
    const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
    for (const ColliderRec* s : b->solids) test(*s, ShapeWorldTransform(*s));
}

}  // namespace

std::optional<RaycastHit> PhysicsQueries::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                  float maxDistance, uint32_t layerMask,
                                                  bool hitTriggers) const {
    const float len = glm::length(direction);
    // The negated comparisons also reject NaN, for which every comparison is false. An infinite
    // maxDistance is allowed.
    if (!(len > 1e-12f) || !(maxDistance > 0.f) || glm::any(glm::isnan(origin))) return std::nullopt;
    const glm::vec3 d = direction / len;
    // A ray without limit ends where it leaves the bounds of everything in the world.
    btVector3 lo, hi;
    _broadphase.getBroadphaseAabb(lo, hi);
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
    // At least one axis of a unit direction gives a limit, so maxT is finite even for an endless
    // ray. The extra unit keeps a hit right on the bounds from being lost to rounding: bounds left
    // at 50 give 51.
    const float maxT = std::min(maxDistance, tmax + 1.f);

    const btVector3 from = ToBt(origin), dir = ToBt(d);
    float bestT = std::numeric_limits<float>::infinity();
    RaycastHit best;
    // Candidates from the broadphase: every object whose bounds the ray crosses.
    struct Candidates : btBroadphaseRayCallback {
        btVector3 from, dir;
        float maxT;
        uint32_t mask;
        bool hitTriggers;
        float* bestT;
        RaycastHit* best;
        bool process(const btBroadphaseProxy* proxy) override {
            TestCandidate(static_cast<const btCollisionObject*>(proxy->m_clientObject), from, dir, maxT, mask,
                          hitTriggers, *bestT, *best);
            // Candidates don't come in order of distance, so the search goes on after a hit.
            return true;
        }
    } cb;
    cb.from = from;
    cb.dir = dir;
    cb.maxT = maxT;
    cb.mask = layerMask;
    cb.hitTriggers = hitTriggers;
    cb.bestT = &bestT;
    cb.best = &best;
    // Bullet's tree walk reads the inverse direction, the signs and the length from the callback,
    // so they must be set before rayTest. A zero component gets a huge inverse instead of a
    // division by zero.
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
    }
    cb.m_lambda_max = maxT;
    _broadphase.rayTest(from, from + dir * maxT, cb);
    // A best distance that is still infinite means no collider was hit.
    if (bestT == std::numeric_limits<float>::infinity()) return std::nullopt;
    return best;
}

}  // namespace vx
