/*
 * Turns the owning object's forward axis into a unit direction, offers the first listed light as
 * the main one, and registers colour and intensity by name.
 */
#include "platform/render/Light.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Transform.h"

namespace vx {

glm::vec3 Light::Direction() const {
    return glm::normalize(GetTransform()->Forward());
}

Light* Light::Main() {
    return Listed().empty() ? nullptr : Listed().front();
}

VX_REGISTER_COMPONENT(Light, "Light", [](FieldList<Light>& f) {
    f.Field("color", &Light::color).Field("intensity", &Light::intensity);
});

}  // namespace vx
