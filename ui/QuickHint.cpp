/*
 * Keeps all toasts in one shared window: Inst finds or opens it, and AddContent re-anchors the
 * content node, then restarts the newest toast or clones another from the board template. Each new
 * item receives the previous one as its link, which lets it push older toasts up later. Since all
 * toasts hang under the content node, choosing another position also moves those still on screen.
 */
#include "ui/QuickHint.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/QuickHintItem.h"
#include "ui/UIManager.h"

QuickHint* QuickHint::Inst() {
    if (QuickHint* q = slef.Get()) return q;
    slef = UIManager::OpenWindow<QuickHint>();
    return slef.Get();
}

void QuickHint::OnCreate() {
    cccontentTransform = GetTransform()->Find("content");
    if (vx::Transform* board = GetTransform()->Find("content/Board")) ccBoard = board->Object();
}

void QuickHint::OnDestroyed() {
    if (slef.Get() == this) slef = nullptr;
    last = nullptr;
    BaseView::OnDestroyed();
}

QuickHintItem* QuickHint::AddContent(std::string_view content, PosOffset offse) {
    vx::Transform* parent = cccontentTransform.Get();
    if (auto* rt = parent ? parent->Object()->GetComponent<vx::RectTransform>() : nullptr) {
        if (offse == PosOffset::Top) {
            rt->anchorMin = {0.f, 1.f};
            rt->anchorMax = {1.f, 1.f};
            rt->anchoredPosition = {0.f, -120.f};
        } else if (offse == PosOffset::Middel) {
            rt->anchorMin = {0.f, 0.5f};
            rt->anchorMax = {1.f, 0.5f};
            rt->anchoredPosition = {0.f, 20.f};
        }
    }
    // Only the newest toast is compared, so sending A, B, A gives three lines and does not restart
    // the first A.
    QuickHintItem* prev = last.Get();
    if (prev && !prev->IsDestroy && prev->text && prev->text->text == content) {
        prev->Reset();
        return prev;
    }
    QuickHintItem* item = QuickHintItem::Create(ccBoard.Get(), parent, prev, content);
    // Create returns null without a board or content node; last is then cleared too, so the next
    // toast has no predecessor.
    last = item;
    // Above every other window from now on.
    if (vx::Transform* p = GetTransform()->Parent()) GetTransform()->SetSiblingIndex(p->ChildCount() - 1);
    return item;
}

void QuickHint::SetVisible(bool able) {
    if (QuickHint* q = slef.Get()) q->Object()->SetActive(able);
}

VX_REGISTER_COMPONENT(QuickHint, "QuickHint");
