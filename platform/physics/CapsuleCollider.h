#pragma once
#include "platform/physics/Collider.h"

namespace vx {

template <class T>
class FieldList;

/// Capsule collider along the local y axis: `height` is the full length including both caps. The radius
/// scales with the larger of the x and z scale, the height with the y scale.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    /// Cap radius, local units.
    float Radius() const { return _radius; }
    void SetRadius(float r);
    /// Full height including the caps, local units (never less than twice the radius).
    float Height() const { return _height; }
    void SetHeight(float h);
    /// Editor fields: center, radius, height, isTrigger, friction, bounciness.
    static void EditorFields(FieldList<CapsuleCollider>& f);

private:
    float _radius = 0.5f;
    float _height = 2.f;
};

}  // namespace vx
