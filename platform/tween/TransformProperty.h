#pragma once

namespace vx {

/// Transform property a tween drives.
enum class TransformProperty { Position, LocalPosition, LocalScale, Rotation, LocalRotation };

}  // namespace vx
