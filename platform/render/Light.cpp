#include "platform/render/Light.h"

#include <algorithm>
#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Transform.h"

namespace vx {
namespace {

std::vector<Light*>& List() {
    static std::vector<Light*> l;
    return l;
}

}  // namespace

glm::vec3 Light::Direction() const {
    return glm::normalize(GetTransform()->Forward());
}

Light* Light::Main() {
    return List().empty() ? nullptr : List().front();
}

void Light::OnEnable() {
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}
void Light::OnDisable() {
    std::erase(List(), this);
}
Light::~Light() {
    std::erase(List(), this);
}

VX_REGISTER_COMPONENT(Light, "Light", [](FieldList<Light>& f) {
    f.Field("color", &Light::color).Field("intensity", &Light::intensity);
});

}  // namespace vx
