/*
 * Runs the pair filter in front of Bullet's default narrowphase, so a pair refused now produces no
 * contacts even if it was accepted earlier.
 */
#include "platform/physics/PhysicsDispatcher.h"

#include "platform/physics/PairFilter.h"

namespace vx {

PhysicsDispatcher::PhysicsDispatcher(btCollisionConfiguration* config, const PairFilter& filter)
    : btCollisionDispatcher(config), _filter(filter) {
    setNearCallback(&Near);
}

void PhysicsDispatcher::Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const auto& self = static_cast<const PhysicsDispatcher&>(d);
    if (!self._filter.ShouldPair(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject),
                                 static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject))) {
        // The algorithm's memory belongs to the dispatcher, hence an explicit destructor call
        // followed by the free. The cleared pointer lets the default callback create a new
        // algorithm if the pair is allowed again.
        if (pair.m_algorithm) {
            pair.m_algorithm->~btCollisionAlgorithm();
            d.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    defaultNearCallback(pair, d, info);
}

}  // namespace vx
