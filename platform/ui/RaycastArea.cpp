/*
 * Registers the hit-only graphic under its name, with raycastTarget as its listed field.
 */
#include "platform/ui/RaycastArea.h"

#include "platform/assets/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(RaycastArea, "RaycastArea", [](FieldList<RaycastArea>& f) {
    f.Field("raycastTarget", &RaycastArea::raycastTarget);
});

}  // namespace vx
