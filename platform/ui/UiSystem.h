#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/ui/UiDrawList.h"

namespace vx {

class Canvas;
class Graphic;
class RectTransform;
class Transform;
struct PointerEvent;

/// The UI of the running scene: lays out every canvas for the screen size, builds the frame's draw list
/// and routes pointer events by hit test (the top-most raycast target under the point gets a press,
/// release, click or drag; what nothing catches goes nowhere). Main thread only.
class UiSystem {
public:
    static UiSystem& Get();

    /// Places every RectTransform under every active canvas for a screen of `width` x `height` pixels.
    /// Cheap to repeat; the input phase and scripted clicks call it before they hit-test.
    void Layout(int width, int height);
    /// Layout for the current Screen size, then the draw list of every visible graphic, back to front.
    const UiDrawList& Build();
    /// The top-most raycast target at a screen point (pixels, y down), or null. Canvas groups that block
    /// no raycasts hide their subtree from the test.
    Graphic* HitTest(const glm::vec2& screen);
    /// Routes one pointer event through the hit test (the input phase calls it for every event).
    void Route(const PointerEvent& e);
    /// Counter of layout passes (RectTransform::LayoutStamp compares to it).
    uint32_t LayoutStamp() const { return _stamp; }

private:
    UiSystem() = default;
    uint32_t _stamp = 0;
    UiDrawList _drawList;
};

}  // namespace vx
