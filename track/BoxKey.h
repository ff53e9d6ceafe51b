#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

/// The chest key above the finish. Until the key pickup lands it is only placed, as a marker.
class BoxKey : public vx::Component {
public:
    /// Places the level's key for the racer `target` at `position` (under the current stage).
    static BoxKey* Create(const glm::vec3& position, vx::Transform* target);
};
