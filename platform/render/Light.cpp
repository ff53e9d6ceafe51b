/*
 * Picks the directional light a camera draws with by walking the listed lights in order, and
 * registers the light's colour and intensity as template fields.
 */
#include "platform/render/Light.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace vx {

glm::vec3 Light::Direction() const {
    return glm::normalize(GetTransform()->Forward());
}

Light* Light::Main() {
    return Listed().empty() ? nullptr : Listed().front();
}

namespace {

const Transform* RootOf(const Transform* t) {
    while (t->Parent()) t = t->Parent();
    return t;
}

}  // namespace

Light* Light::ForCamera(const Camera& camera) {
    const Transform* root = RootOf(camera.GetTransform());
    Light* seen = nullptr;
    for (Light* l : Listed()) {
        if (!camera.SeesLayer(l->Object()->Layer())) continue;
        // A light under the camera's own root wins at once, even if an earlier visible light was
        // already remembered in seen.
        if (RootOf(l->GetTransform()) == root) return l;
        if (!seen) seen = l;
    }
    return seen ? seen : Main();
}

VX_REGISTER_COMPONENT(Light, "Light", [](FieldList<Light>& f) {
    f.Field("color", &Light::color).Field("intensity", &Light::intensity);
});

}  // namespace vx
