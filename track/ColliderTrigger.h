#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace vx {
class SceneObject;
class Collider;
struct Collision;
}  // namespace vx

/// Contact relay: turns the engine's trigger-enter and collision-begin callbacks of its object into events
/// that other components subscribe to. It filters nothing; with no subscriber nothing happens.
class ColliderTrigger : public vx::Component {
public:
    /// Raised when a collider enters this object's trigger volume: (this object, the collider that entered).
    vx::Event<vx::SceneObject*, vx::Collider&> TriggerEnter;
    /// Raised when a collision contact begins: (this object, the collision, valid during the call only).
    vx::Event<vx::SceneObject*, const vx::Collision&> CollisionEnter;

    void OnTriggerEnter(vx::Collider& other) override;
    void OnCollisionBegin(const vx::Collision& c) override;
};
