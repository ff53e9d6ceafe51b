// Private to vx_platform.
#pragma once
#include <btBulletDynamicsCommon.h>

namespace vx {

class PairFilter;

/// Collision dispatcher that asks the pair filter again for every pair and step: layers and the matrix
/// may change at any time, and a pair that may no longer touch loses its contacts at once.
class PhysicsDispatcher : public btCollisionDispatcher {
public:
    /// `config` and `filter` outlive the dispatcher.
    PhysicsDispatcher(btCollisionConfiguration* config, const PairFilter& filter);

private:
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);

    const PairFilter& _filter;
};

}  // namespace vx
