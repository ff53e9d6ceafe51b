#include "platform/ui/Text.h"

#include "platform/assets/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(Text, "Text", [](FieldList<Text>& f) {
    f.Field("text", &Text::text).Field("color", &Text::color).Field("fontSize", &Text::fontSize);
});

}  // namespace vx
