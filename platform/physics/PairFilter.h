// Private to vx_platform.
#pragma once
#include <btBulletDynamicsCommon.h>

namespace vx {

class PhysicsLayers;

/// Which collision objects may touch: layers, triggers and body kinds. The broadphase asks it before a
/// pair gets a slot in the pair cache, the dispatcher again for every pair and step.
class PairFilter : public btOverlapFilterCallback {
public:
    /// `layers` outlives the filter (the one layer table).
    explicit PairFilter(const PhysicsLayers& layers) : _layers(layers) {}

    /// Broadphase hook: whether the objects of two proxies may touch.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    /// Whether two collision objects (collider or body records as user pointers) may touch.
    bool ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const;

private:
    const PhysicsLayers& _layers;
};

}  // namespace vx
