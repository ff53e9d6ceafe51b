#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace vx {

/// Root of a UI tree. Its rectangle covers the screen; its units are the reference resolution scaled to
/// the screen by width, by height or between them (`matchWidthOrHeight` 0 = width, 1 = height, blended in
/// log space), so a layout made for 1080 x 1920 holds on tall phones and tablets. Canvases draw in
/// `sortingOrder`, then in hierarchy order; every canvas draws after the 3D frame.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1080.f, 1920.f};
    float matchWidthOrHeight = 0.f;
    int sortingOrder = 0;

    /// Screen pixels per canvas unit for a screen of `width` x `height` pixels.
    float ScaleFor(int width, int height) const;
    /// Scale of the last layout pass.
    float ScaleFactor() const { return _scale; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    float _scale = 1.f;
};

}  // namespace vx
