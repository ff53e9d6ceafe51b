/*
 * Forwards the public physics calls to the implementation and ties it to the engine: one hook
 * steps it in each Simulate phase, one listener tells it of freed objects.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/Frame.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace vx {

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: components may still leave it while the engine shuts down.
    static PhysicsWorld* world = new PhysicsWorld;
    return *world;
}

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<PhysicsWorldImpl>()) {
    Frame::Get().AddHook(FramePhase::Simulate, [this] { _impl->Step(); });
    // Records hold plain pointers to components, so a freed object's colliders and bodies must
    // leave the world here.
    Engine::Get().AddDestroyListener([this](SceneObject& o) { _impl->ObjectFreed(o); });
}

// Defined here because unique_ptr needs the complete PhysicsWorldImpl to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Not const: the implementation first lets queued colliders join and takes in moved transforms.
std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, uint32_t layerMask, bool hitTriggers) {
    return _impl->Raycast(origin, direction, maxDistance, layerMask, hitTriggers);
}

glm::vec3 PhysicsWorld::Gravity() const {
    return _impl->Gravity();
}
void PhysicsWorld::SetGravity(const glm::vec3& g) {
    _impl->SetGravity(g);
}
void PhysicsWorld::Step() {
    _impl->Step();
}
int PhysicsWorld::ColliderCount() const {
    return _impl->ColliderCount();
}
int PhysicsWorld::BodyCount() const {
    return _impl->BodyCount();
}

void PhysicsWorld::Reserve(int bodies, int colliders) {
    _impl->Reserve(bodies, colliders);
}

}  // namespace vx
