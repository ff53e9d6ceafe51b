/*
 * Registers the component with its four fields, so that values stored in templates have somewhere
 * to load into.
 */
#include "track/RotateAction.h"

#include "platform/assets/ComponentRegistry.h"

VX_REGISTER_COMPONENT(RotateAction, "RotateAction", [](vx::FieldList<RotateAction>& f) {
    f.Field("start", &RotateAction::start)
        .Field("end", &RotateAction::end)
        .Field("isLoop", &RotateAction::isLoop)
        .Field("delay", &RotateAction::delay);
});
