#pragma once
#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"

namespace vx {

class RenderTexture;
class UiTexture;

/// A whole texture drawn in its rectangle: a render texture a preview camera draws into, or a UI texture.
/// `uvRect` picks the part shown (x, y, width, height in 0..1, y up). Without either it draws nothing.
class RawImage : public Graphic {
public:
    /// The render texture shown; reads as none once its pool frees it.
    Ref<RenderTexture> renderTexture;
    /// A UI texture shown when there is no render texture (owned elsewhere, outlives the image).
    const UiTexture* texture = nullptr;
    glm::vec4 uvRect{0.f, 0.f, 1.f, 1.f};

    void Populate(UiDrawList& out, const RectTransform& rect, float alpha) override;
    UiBatchState BatchState() const override;
};

}  // namespace vx
