#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace vx {
class Collider;
class SceneObject;
struct Collision;
}  // namespace vx

/// Contact relay: forwards the trigger entries and collision begins of its object to whoever subscribes,
/// without looking at tags. Placed in templates or added at run time (the vault bar adds it to its parts).
class ColliderTrigger : public vx::Component {
public:
    /// A collider entered this object's trigger volume: (this relay's object, the collider that entered).
    vx::Event<vx::SceneObject*, vx::Collider&> TriggerEnter;
    /// A collision began: (this relay's object, the collision, valid during the call only).
    vx::Event<vx::SceneObject*, const vx::Collision&> CollisionEnter;

    void OnTriggerEnter(vx::Collider& other) override;
    void OnCollisionBegin(const vx::Collision& c) override;
};
