#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace vx {
struct Collision;
}

/// Contact relay for flat (2D) props: forwards the collision begins of its object to its subscribers. The
/// engine has one physics world, so these are its collisions. Nothing in the game subscribes today.
class CollisionReceive : public vx::Component {
public:
    /// A collision began: the collision, valid during the call only.
    vx::Event<const vx::Collision&> TriggerEnter;

    /// Makes `action` the only subscriber.
    void Init(vx::Event<const vx::Collision&>::Handler action);

    void OnCollisionBegin(const vx::Collision& c) override;
};
