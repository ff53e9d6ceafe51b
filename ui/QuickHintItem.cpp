/*
 * Builds a toast from a template, keeps older toasts clear of it and removes it when its time is
 * up. Create fills in the text, fits the board and links the item to the toast before it. On the
 * first frame CheakLast follows those links and lifts the toasts that are too close. The frame
 * step then waits, raises and fades the item, and destroys its object.
 */
#include "ui/QuickHintItem.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

QuickHintItem* QuickHintItem::Create(vx::SceneObject* _go, vx::Transform* parent, QuickHintItem* _last,
                                     std::string_view content) {
    if (!_go || !parent) return nullptr;
    vx::SceneObject* copy = vx::Engine::Get().Instantiate(*_go, parent);
    copy->SetActive(true);
    auto* item = copy->AddComponent<QuickHintItem>();
    item->go = copy;
    item->image = copy->GetComponent<vx::Image>();
    if (vx::Transform* lb = copy->GetTransform()->Find("Lb_description")) {
        if (auto* label = lb->Object()->GetComponent<vx::Text>()) {
            label->text = std::string(content);
            item->text = label;
        }
    }
    item->canv = copy->GetComponent<vx::CanvasGroup>();
    item->last = _last;
    if (auto* rt = copy->GetComponent<vx::RectTransform>()) {
        // The fit comes before the height is read, because CheakLast spaces toasts by that height.
        // Without a rectangle the height stays 0 and the toast pushes nothing.
        item->FitText(*rt);
        item->height = rt->sizeDelta.y;
    }
    return item;
}

void QuickHintItem::FitText(vx::RectTransform& board) {
    vx::Text* label = text.Get();
    vx::RectTransform* labelRect = label ? label->Object()->GetComponent<vx::RectTransform>() : nullptr;
    if (!labelRect) return;
    // The label spans the board less its margins; the board grows (never shrinks) to hold every line.
    const float width =
        board.sizeDelta.x * (labelRect->anchorMax.x - labelRect->anchorMin.x) + labelRect->sizeDelta.x;
    // For a label stretched over the board, a negative sizeDelta is the sum of its margins. A
    // board 600 wide and a label of sizeDelta (-40, -20) give a text width of 560 and a margin of
    // 20; text 81.5 high then needs a board of 102.
    const float margin = -labelRect->sizeDelta.y;
    if (width <= 0.f) return;
    // The rectangle is far taller than a toast, so that the width alone decides where lines break
    // and the bounds give the full text height.
    const vx::UiRect tall{{-width * 0.5f, -4096.f}, {width * 0.5f, 4096.f}};
    label->Layout(tall, 1.f);
    const float needed = label->LaidOutBounds().Size().y + margin;
    board.sizeDelta.y = std::max(board.sizeDelta.y, std::ceil(needed));
}

void QuickHintItem::Reset() {
    hasGoneS = 0;
    GetTransform()->SetLocalPosition({0.f, 0.f, 0.f});
    if (vx::CanvasGroup* c = canv.Get()) c->alpha = 1.f;
}

void QuickHintItem::CheakLast() {
    QuickHintItem* prev = last.Get();
    if (!prev || prev->IsDestroy || (prev->canv && prev->canv->alpha <= 0.f)) return;
    const float d = std::abs(GetTransform()->LocalPosition().y - prev->GetTransform()->LocalPosition().y);
    // With height 80 and a distance of 30, the previous toast moves up 50. It then checks its own
    // predecessor with its own height, and the chain stops at the first toast that is gone or far
    // enough away.
    if (height <= d) return;
    vx::Transform* t = prev->GetTransform();
    t->SetLocalPosition(t->LocalPosition() + glm::vec3(0.f, height - d, 0.f));
    prev->CheakLast();
}

void QuickHintItem::OnFrame() {
    if (IsDestroy) return;
    if (hasGoneS < waitS) {
        hasGoneS += vx::Time::UnscaledDeltaTime();
        return;
    }
    vx::Transform* t = GetTransform();
    // Rise and fade are steps per frame, not per second: from full alpha a toast takes about 20
    // frames and climbs about 40 units.
    t->SetLocalPosition(t->LocalPosition() + riseSpeed);
    vx::CanvasGroup* c = canv.Get();
    if (c) c->alpha -= perCutA;
    // Without a canvas group there is nothing to fade, so the toast goes on the first frame after
    // the wait.
    if (!c || c->alpha <= 0.f) {
        IsDestroy = true;
        vx::Engine::Get().Destroy(Object());
    }
}

void QuickHintItem::OnDestroyed() {
    go = nullptr;
    last = nullptr;
    IsDestroy = true;
}

VX_REGISTER_COMPONENT(QuickHintItem, "QuickHintItem");
