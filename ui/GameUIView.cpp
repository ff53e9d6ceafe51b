#include "ui/GameUIView.h"

#include "platform/assets/ComponentRegistry.h"

VX_REGISTER_COMPONENT(GameUIView, "GameUIView");
