/*
 * Copies the component's fog and ambient fields into the static RenderSettings. The last one
 * applied wins, disabling it restores nothing, and a field changed later has no effect until
 * Apply() runs again.
 */
#include "platform/render/SceneLighting.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/render/RenderSettings.h"

namespace vx {

void SceneLighting::Apply() const {
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogStartDistance = fogStart;
    RenderSettings::fogEndDistance = fogEnd;
    RenderSettings::ambientLight = ambient;
}

VX_REGISTER_COMPONENT(SceneLighting, "SceneLighting", [](FieldList<SceneLighting>& f) {
    f.Field("fog", &SceneLighting::fog)
        .Field("fogColor", &SceneLighting::fogColor)
        .Field("fogStart", &SceneLighting::fogStart)
        .Field("fogEnd", &SceneLighting::fogEnd)
        .Field("ambient", &SceneLighting::ambient);
});

}  // namespace vx
