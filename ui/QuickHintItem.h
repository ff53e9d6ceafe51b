#pragma once
#include <glm/glm.hpp>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vx {
class CanvasGroup;
class Image;
class SceneObject;
class Text;
class RectTransform;
class Transform;
}  // namespace vx

/// One toast line: shown for 1.5 s of real time (so toasts also run out while the game is paused), then
/// rising 2 units and losing 0.05 alpha per frame until it is gone.
class QuickHintItem : public vx::Component {
public:
    vx::Ref<vx::SceneObject> go;
    float height = 0;
    vx::Ref<vx::Image> image;
    vx::Ref<vx::Text> text;
    /// The toast shown before this one, or none.
    vx::Ref<QuickHintItem> last;
    static constexpr float waitS = 1.5f;
    float hasGoneS = 0;
    glm::vec3 riseSpeed{0.f, 2.f, 0.f};
    vx::Ref<vx::CanvasGroup> canv;
    static constexpr float perCutA = 0.05f;
    bool IsDestroy = false;

    /// A toast made from template `_go` under `parent`, after `_last`, showing `content`; none when the
    /// template or the parent is missing.
    static QuickHintItem* Create(vx::SceneObject* _go, vx::Transform* parent, QuickHintItem* _last,
                                 std::string_view content);
    /// Restarts the toast: full display time, starting place, full alpha.
    void Reset();
    /// Pushes the previous toast up so the two do not overlap, and so on down the line.
    void CheakLast();

    void OnFirstFrame() override { CheakLast(); }

private:
    /// Grows the toast's board to the height its text needs at the label's width, margins kept.
    void FitText(vx::RectTransform& board);
    void OnFrame() override;
    void OnDestroyed() override;
};
