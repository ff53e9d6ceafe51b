#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/tween/TransformProperty.h"
#include "platform/tween/Tween.h"

namespace vx {

struct TweenRecord;

/// Data of a tween of one transform property, and the rotation arithmetic of the rotate modes. The position
/// and scale properties move along the record's value span; rotations keep their quaternions here.
class TransformTweenState {
public:
    /// Fresh data for a new tween of `property`, turning as `mode` says.
    void Reset(TransformProperty property, RotateMode mode);
    bool IsRotation() const {
        return property == TransformProperty::Rotation || property == TransformProperty::LocalRotation;
    }
    /// At the start: the turn from rotation `current` to the record's end value (Euler degrees; relative and
    /// from honoured); Beyond360 writes the record's value span in degrees instead.
    void CaptureRotation(const glm::quat& current, TweenRecord& r);
    /// Rotation at eased progress `e` of the current cycle.
    glm::quat RotationAt(const TweenRecord& r, float e) const;
    /// An incremental loop: the next cycle turns on from where this one ended.
    void NextRotationCycle(TweenRecord& r);
    /// Back to the rotation captured at the start.
    void ResetToOrigin() { q0 = q0Origin; }

    TransformProperty property = TransformProperty::Position;
    RotateMode rotateMode = RotateMode::Shortest;
    glm::quat q0{1.f, 0.f, 0.f, 0.f}, qDelta{1.f, 0.f, 0.f, 0.f}, q0Origin{1.f, 0.f, 0.f, 0.f};
};

}  // namespace vx
