#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace vx {

class RectTransform;

/// The camera that renders the UI: the UI pass draws every canvas over the 3D frame in screen space, so
/// it has no lens of its own; it converts between screen pixels and UI rectangles, e.g. to put a name tag
/// over a racer the main camera sees.
class UiCamera : public Component {
public:
    /// The point of `rect`'s local frame (canvas units, pivot at the origin) under screen pixel `screen`
    /// (y down), from the last layout; false when the rectangle is scaled to nothing.
    bool ScreenToLocal(const RectTransform& rect, const glm::vec2& screen, glm::vec2& local) const;
    /// Screen pixel of a point of `rect`'s local frame.
    glm::vec2 LocalToScreen(const RectTransform& rect, const glm::vec2& local) const;
};

}  // namespace vx
