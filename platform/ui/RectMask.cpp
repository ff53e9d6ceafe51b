/*
 * Registers the clipping component under its name, with no fields listed.
 */
#include "platform/ui/RectMask.h"

#include "platform/assets/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(RectMask, "RectMask");

}  // namespace vx
