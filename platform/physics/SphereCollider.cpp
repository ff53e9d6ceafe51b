/*
 * Stores a sphere collider's radius, tells the base collider when it changes and registers the
 * editor fields under the name "SphereCollider".
 */
#include "platform/physics/SphereCollider.h"

#include "platform/assets/ComponentRegistry.h"

namespace vx {

void SphereCollider::SetRadius(float r) {
    _radius = r;
    // Runs even when the new radius equals the old; there is no early return.
    ShapeChanged();
}

void SphereCollider::EditorFields(FieldList<SphereCollider>& f) {
    f.Field<glm::vec3>("center", &SphereCollider::_center)
        .Field<float>("radius", &SphereCollider::_radius)
        .Field<bool>("isTrigger", &SphereCollider::_isTrigger)
        .Field<float>("friction", &SphereCollider::_friction)
        .Field<float>("bounciness", &SphereCollider::_bounciness);
}

VX_REGISTER_COMPONENT(SphereCollider, "SphereCollider", &SphereCollider::EditorFields);

}  // namespace vx
