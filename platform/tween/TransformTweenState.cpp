/*
 * Computes the rotation of a tween for each rotate mode. CaptureRotation must run before
 * RotationAt; NextRotationCycle then moves the start of the cycle on, while q0Origin keeps the
 * first start for ResetToOrigin. Beyond360 differs: its angles live in the record's start, end and
 * change, and q0 stays at the identity set by Reset.
 */
#include "platform/tween/TransformTweenState.h"

#include <utility>

#include "platform/core/Transform.h"
#include "platform/tween/TweenRecord.h"

namespace vx {

void TransformTweenState::Reset(TransformProperty p, RotateMode mode) {
    property = p;
    rotateMode = mode;
    q0 = qDelta = q0Origin = glm::quat(1.f, 0.f, 0.f, 0.f);
}

void TransformTweenState::CaptureRotation(const glm::quat& qc, TweenRecord& r) {
    const glm::vec3 end(r.endValue);
    switch (rotateMode) {
        case RotateMode::Shortest: {
            glm::quat a = qc;
            glm::quat b = EulerToQuat(r.relative ? QuatToEuler(qc) + end : end);
            if (r.from) std::swap(a, b);
            q0 = a;
            // qDelta * a equals b, so an incremental loop can apply the same turn again: 0 to 90
            // degrees is followed by 90 to 180.
            qDelta = glm::normalize(b * glm::inverse(a));
            break;
        }
        case RotateMode::Beyond360: {
            glm::vec3 a = QuatToEuler(qc);
            glm::vec3 b = r.relative ? a + end : end;
            if (r.from) std::swap(a, b);
            r.start = glm::vec4(a, 0.f);
            r.end = glm::vec4(b, 0.f);
            r.change = r.end - r.start;
            break;
        }
        case RotateMode::AddWorld:
        case RotateMode::AddLocal:
            q0 = qc;
            break;
    }
    q0Origin = q0;
}

glm::quat TransformTweenState::RotationAt(const TweenRecord& r, float e) const {
    const glm::vec3 end(r.endValue);
    switch (rotateMode) {
        case RotateMode::Shortest:
            return glm::slerp(glm::quat(1.f, 0.f, 0.f, 0.f), qDelta, e) * q0;
        case RotateMode::Beyond360:
            // At e 1 the stored end is used as it is, because start + change may round to a
            // slightly different value.
            return EulerToQuat(glm::vec3(e == 1.f ? r.end : r.start + r.change * e));
        case RotateMode::AddWorld:
            // Scaling the angles before the conversion keeps whole turns: 720 degrees at e 0.25 is
            // 180, whereas a quaternion made from 720 would hold no turn.
            return EulerToQuat(end * e) * q0;
        case RotateMode::AddLocal:
            return q0 * EulerToQuat(end * e);
    }
    return q0;
}

void TransformTweenState::NextRotationCycle(TweenRecord& r) {
    const glm::vec3 end(r.endValue);
    switch (rotateMode) {
        case RotateMode::Shortest:
            // Normalizing keeps rounding errors from building up over many loops.
            q0 = glm::normalize(qDelta * q0);
            break;
        case RotateMode::Beyond360:
            r.start = r.end;
            r.end += r.change;
            break;
        case RotateMode::AddWorld:
            q0 = glm::normalize(EulerToQuat(end) * q0);
            break;
        case RotateMode::AddLocal:
            q0 = glm::normalize(q0 * EulerToQuat(end));
            break;
    }
}

}  // namespace vx
