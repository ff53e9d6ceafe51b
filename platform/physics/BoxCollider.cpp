/*
 * Stores the box's edge lengths, passes changes on to the base class and registers the type with
 * its editor fields.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/assets/ComponentRegistry.h"

namespace vx {

// Setting an equal size still calls ShapeChanged; there is no early return as in SetTrigger.
void BoxCollider::SetSize(const glm::vec3& s) {
    _size = s;
    ShapeChanged();
}

void BoxCollider::EditorFields(FieldList<BoxCollider>& f) {
    f.Field<glm::vec3>("center", &BoxCollider::_center)
        .Field<glm::vec3>("size", &BoxCollider::_size)
        .Field<bool>("isTrigger", &BoxCollider::_isTrigger)
        .Field<float>("friction", &BoxCollider::_friction)
        .Field<float>("bounciness", &BoxCollider::_bounciness);
}

VX_REGISTER_COMPONENT(BoxCollider, "BoxCollider", &BoxCollider::EditorFields);

}  // namespace vx
