#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"

namespace vx {

struct Sprite;

/// A sprite from the UI atlas (or a plain colour without one) drawn in its rectangle: stretched
/// (simple), 9-sliced so rounded corners keep their size (sliced), or partly filled for progress bars
/// and timers (filled: horizontal, vertical or radial).
class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

    /// In templates the field is "imageType" (0 simple, 1 sliced, 2 filled): "type" names the component.
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Share shown, 0..1.
    float fillAmount = 1.f;
    /// Horizontal: 0 fills from the left, 1 from the right; vertical: 0 from the bottom, 1 from the top;
    /// radial: 0 starts at the bottom, 1 left, 2 top, 3 right.
    int fillOrigin = 0;
    bool fillClockwise = true;
    /// Simple and filled images keep the sprite's aspect inside the rectangle.
    bool preserveAspect = false;

    /// Shows the sprite at `path` in the UI atlas; an empty path or one without a sprite shows none.
    void SetSprite(std::string_view path);
    /// Shows `sprite` (from the atlas, or null for none).
    void SetSprite(const Sprite* sprite);
    const Sprite* GetSprite() const { return _sprite; }
    /// Path of the sprite shown ("" for none).
    const std::string& SpriteName() const { return _spriteName; }

    void OnCreate() override { SetSprite(std::string_view(_spriteName)); }
    void Populate(UiDrawList& out, const RectTransform& rect, float alpha) override;
    UiBatchState BatchState() const override;

private:
    friend struct ImageFields;
    void Sliced(UiDrawList& out, const RectTransform& rect, uint32_t rgba) const;
    void Radial(UiDrawList& out, const RectTransform& rect, const UiRect& r, uint32_t rgba) const;
    std::string _spriteName;
    const Sprite* _sprite = nullptr;
};

}  // namespace vx
