#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/UiDrawList.h"
#include "platform/tween/IColorTarget.h"
#include "platform/ui/UiRect.h"

namespace vx {

class Material;
class RectTransform;
class UiDrawList;

/// Something the UI draws in its object's rectangle: images, raw images, text labels. A raycast target
/// takes pointer hits inside its rectangle (the top-most one under the finger gets the event).
class Graphic : public Component, public IColorTarget {
public:
    glm::vec4 color{1.f, 1.f, 1.f, 1.f};  ///< RGBA 0..1, multiplied with the pixels
    /// Multiplied on top of `color` by a button's pressed or disabled look, so the authored colour stays.
    glm::vec4 tint{1.f, 1.f, 1.f, 1.f};
    bool raycastTarget = true;
    /// Null draws normally; the shared gray material draws the graphic in grayscale. Materials live in
    /// the asset cache for the whole run.
    const Material* material = nullptr;

    /// Appends the graphic's triangles for `rect` (its RectTransform after layout) with `alpha` of the
    /// canvas groups above it. Runs in the render phase; must not allocate once its content is steady.
    virtual void Populate(UiDrawList& out, const RectTransform& rect, float alpha) = 0;
    /// True when a screen point (pixels) counts as a hit; the default is "inside the rectangle".
    virtual bool HitTest(const RectTransform& rect, const glm::vec2& screen) const;
    /// The state most of its triangles draw with, so the UI can group graphics that do not overlap.
    virtual UiBatchState BatchState() const { return UiBatchState{nullptr, nullptr, material}; }
    /// Screen pixels its triangles may cover (at least the rectangle; more for text that overflows).
    /// Runs in the render phase before Populate (a label may lay itself out here).
    virtual UiRect DrawBounds(const RectTransform& rect);
    /// True for graphics that only take hits and never draw.
    virtual bool DrawsNothing() const { return false; }

    /// The colour to draw with: colour times tint, alpha also times the canvas groups' `alpha`.
    glm::vec4 DrawColor(float alpha) const { return color * tint * glm::vec4(1.f, 1.f, 1.f, alpha); }

    glm::vec4 TweenColor() const override { return color; }
    void SetTweenColor(const glm::vec4& c) override { color = c; }
};

}  // namespace vx
