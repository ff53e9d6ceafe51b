#pragma once
#include "platform/ui/Graphic.h"

namespace vx {

/// A graphic that draws nothing and only takes hits in its rectangle: the full-screen touch hub behind
/// the windows, invisible tap areas.
class RaycastArea : public Graphic {
public:
    void Populate(UiDrawList&, const RectTransform&, float) override {}
    bool DrawsNothing() const override { return true; }
};

}  // namespace vx
