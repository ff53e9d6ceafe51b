#pragma once
#include "platform/physics/Collider.h"

namespace vx {

template <class T>
class FieldList;

/// Sphere collider; the radius scales with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    /// Radius, local units.
    float Radius() const { return _radius; }
    void SetRadius(float r);
    /// Editor fields: center, radius, isTrigger, friction, bounciness.
    static void EditorFields(FieldList<SphereCollider>& f);

private:
    float _radius = 0.5f;
};

}  // namespace vx
