/*
 * Stores the capsule's radius and height, passes changes on to the base class and registers the
 * type with its editor fields.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/assets/ComponentRegistry.h"

namespace vx {

void CapsuleCollider::SetRadius(float r) {
    _radius = r;
    ShapeChanged();
}

// Both caps count: height 2 with radius 0.5 leaves a straight part of 1.
void CapsuleCollider::SetHeight(float h) {
    _height = h;
    ShapeChanged();
}

void CapsuleCollider::EditorFields(FieldList<CapsuleCollider>& f) {
    f.Field<glm::vec3>("center", &CapsuleCollider::_center)
        .Field<float>("radius", &CapsuleCollider::_radius)
        .Field<float>("height", &CapsuleCollider::_height)
        .Field<bool>("isTrigger", &CapsuleCollider::_isTrigger)
        .Field<float>("friction", &CapsuleCollider::_friction)
        .Field<float>("bounciness", &CapsuleCollider::_bounciness);
}

VX_REGISTER_COMPONENT(CapsuleCollider, "CapsuleCollider", &CapsuleCollider::EditorFields);

}  // namespace vx
