#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace vx {

/// Root of a UI tree. Its rectangle covers the screen; its units are the reference resolution scaled to
/// the screen by width, by height or between them (`matchWidthOrHeight` 0 = width, 1 = height, blended in
/// log space). With `expand` the scale is the smaller of the two fits instead, so the whole reference
/// rectangle fits the screen both ways: a layout made for 1080 x 1920 gets more room, never less, on tall
/// phones (more height) and on tablets (more width). Canvases draw in
/// `sortingOrder`, then in hierarchy order; every canvas draws after the 3D frame.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1080.f, 1920.f};
    float matchWidthOrHeight = 0.f;
    bool expand =
        false;  ///< fit the reference inside the screen (the smaller fit); ignores matchWidthOrHeight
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
