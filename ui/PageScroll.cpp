/*
 * Lays the children of a scroll view out as pages and eases the view to one of them. Creation
 * sizes the content, fills posList with one normalized position per child and hooks the drag
 * events. The end of a drag and pageTo both lead to GoTo, which sets the target and restarts the
 * clock; the frame step then moves the view until stopMove is set. Children added after creation
 * get no entry in posList here, so they are not pages.
 */
#include "ui/PageScroll.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"

namespace {

/// Size of a rectangle before the first layout: a fixed-size one is its sizeDelta.
glm::vec2 RectSize(const vx::RectTransform& r) {
    if (r.LayoutStamp() != 0) return r.LocalRect().Size();
    return r.sizeDelta;
}

}  // namespace

void PageScroll::OnCreate() {
    rect = GetComponent<vx::ScrollRect>();
    auto* own = GetComponent<vx::RectTransform>();
    vx::RectTransform* c = content.Get();
    if (!own || !c)
        throw vx::ContentError(Object()->Path() + ": the page scroller needs its rectangle and content");
    const glm::vec2 size = RectSize(*own);
    const float w = size.x, h = size.y;
    vx::Transform* ct = c->GetTransform();
    const int pages = ct->ChildCount();
    c->sizeDelta = {w * static_cast<float>(pages), h};
    const float W = c->sizeDelta.x;
    posList.clear();
    // For 3 pages and a view 400 wide, W is 1200: the positions are 0, 0.5 and 1, and the page
    // centres go to x 200, 600 and 1000.
    for (int i = 0; i < pages; ++i) {
        // One page alone has nowhere to scroll: it sits at 0.
        posList.push_back(W > w ? static_cast<float>(i) * w / (W - w) : 0.f);
        // A child without a rectangle is not moved but still takes up a slot and a position.
        if (auto* page = ct->GetChild(i)->Object()->GetComponent<vx::RectTransform>())
            page->anchoredPosition = {(static_cast<float>(i) + 0.5f) * w, page->anchoredPosition.y};
    }
    if (vx::ScrollRect* s = rect.Get()) {
        s->onBeginDrag.Add(this, &PageScroll::OnBeginDrag);
        s->onEndDrag.Add(this, &PageScroll::OnEndDrag);
    }
}

void PageScroll::OnDestroyed() {
    if (vx::ScrollRect* s = rect.Get()) {
        s->onBeginDrag.Remove(this, &PageScroll::OnBeginDrag);
        s->onEndDrag.Remove(this, &PageScroll::OnEndDrag);
    }
}

float PageScroll::Horizontal() const {
    const vx::ScrollRect* s = rect.Get();
    return s ? s->NormalizedPosition().x : 0.f;
}

void PageScroll::OnFrame() {
    vx::ScrollRect* s = rect.Get();
    if (!s || isDrag || stopMove) return;
    startTime += vx::Time::DeltaTime();
    const float t = startTime * smooting;
    const glm::vec2 now = s->NormalizedPosition();
    // The blend starts from where the view is now, so each frame closes a larger share of the gap
    // that is left. With smooting 4 and frames of 0.05 s, a move from 0 to 1 passes 0.2 and then
    // 0.52. The clamp to 1 makes the last step land exactly on the target.
    s->SetNormalizedPosition({std::lerp(now.x, targethorizontal, std::min(t, 1.f)), now.y});
    if (t >= 1.f) stopMove = true;
}

void PageScroll::pageTo(int index) {
    if (index < 0 || index >= PageCount()) return;
    GoTo(index);
}

int PageScroll::NearestPage(float q) const {
    int best = 0;
    for (int i = 1; i < PageCount(); ++i)
        if (std::abs(posList[static_cast<size_t>(i)] - q) < std::abs(posList[static_cast<size_t>(best)] - q))
            best = i;
    return best;
}

void PageScroll::GoTo(int index) {
    // Choosing the current page again calls no callback, but the easing below still restarts, so a
    // short drag slides back into place.
    if (index != currentPageIndex) {
        currentPageIndex = index;
        if (OnPageChanged) OnPageChanged(index);
    }
    // The indicator shows the current page alone.
    if (vx::Transform* list = toggleList.Get())
        for (int i = 0; i < list->ChildCount(); ++i)
            if (auto* t = list->GetChild(i)->Object()->GetComponent<vx::Toggle>()) t->SetIsOn(i == index);
    targethorizontal = posList[static_cast<size_t>(index)];
    isDrag = false;
    startTime = 0.f;
    stopMove = false;
}

void PageScroll::OnBeginDrag(const vx::PointerEvent&) {
    isDrag = true;
    startDragHorizontal = Horizontal();
}

void PageScroll::OnEndDrag(const vx::PointerEvent&) {
    // NearestPage answers 0 even for an empty list, and GoTo would index posList with it.
    if (posList.empty()) return;
    const float p = Horizontal();
    // With a start at 0.5, a release at 0.6 and sensitivity 2, q is 0.8, which picks the page at 1
    // over the one at 0.5. With sensitivity 0 the release point alone decides.
    const float q = std::clamp(p + (p - startDragHorizontal) * sensitivity, 0.f, 1.f);
    GoTo(NearestPage(q));
}

VX_REGISTER_COMPONENT(PageScroll, "PageScroll", [](vx::FieldList<PageScroll>& f) {
    f.Field("content", &PageScroll::content)
        .Field("smooting", &PageScroll::smooting)
        .Field("sensitivity", &PageScroll::sensitivity)
        .Field("toggleList", &PageScroll::toggleList);
});
