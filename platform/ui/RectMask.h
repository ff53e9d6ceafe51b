#pragma once
#include "platform/core/Component.h"

namespace vx {

/// Clips everything below its object to its rectangle on screen: what lies outside neither draws nor
/// takes taps (scroll views, sliding panels). The object's own graphics are not clipped. Rectangles turned
/// on the screen clip to their bounds.
class RectMask : public Component {};

}  // namespace vx
