#pragma once
#include <string>

#include "platform/core/Component.h"

/// A breakable track object: the first collision with a racer ("Player") leaves `destroyEffect` where it
/// stood, under the live stage, and removes the object.
class ColliderDestroy : public vx::Component {
public:
    /// Editor field: template path of the effect left behind ("" for none).
    std::string destroyEffect;

    void OnCollisionBegin(const vx::Collision& c) override;
};
