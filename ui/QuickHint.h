#pragma once
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "ui/BaseView.h"

namespace vx {
class Transform;
class SceneObject;
}  // namespace vx

class QuickHintItem;

/// The toast window: short messages over every screen that stay 1.5 s and then rise and fade. A newer
/// toast pushes older ones up; the same text again while it is still shown restarts it.
class QuickHint : public BaseView {
public:
    static constexpr const char* ClassName = "QuickHint";
    /// Where a toast appears: 120 units below the top edge, or 20 units above the middle.
    enum class PosOffset { Top = 0, Middel = 1 };

    /// The single toast window, or none.
    static inline vx::Ref<QuickHint> slef;
    /// The most recent toast.
    vx::Ref<QuickHintItem> last;
    /// The toast template ("content/Board", inactive in the layout).
    vx::Ref<vx::SceneObject> ccBoard;
    /// Parent of all toasts ("content"), re-anchored per toast position.
    vx::Ref<vx::Transform> cccontentTransform;

    /// The toast window; opens one when there is none.
    static QuickHint* Inst();
    /// Shows `content` at `offse` and returns the toast line shown (a restarted one for a repeat).
    QuickHintItem* AddContent(std::string_view content, PosOffset offse = PosOffset::Middel);
    /// Activates or deactivates the toast window when it exists.
    static void SetVisible(bool able);

    void OnCreate() override;
    void OnDestroyed() override;
};
