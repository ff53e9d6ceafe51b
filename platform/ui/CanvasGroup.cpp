/*
 * Registers the component under its name with its editable fields; it adds no behaviour of its
 * own.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/assets/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(CanvasGroup, "CanvasGroup", [](FieldList<CanvasGroup>& f) {
    f.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
});

}  // namespace vx
