#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vx {
class RectTransform;
class ScrollRect;
class Transform;
struct PointerEvent;
}  // namespace vx

/// Pages of a horizontal scroll view: every child of the content is one page as wide as the view. A drag
/// snaps to the page nearest to where it was flung; pageTo eases to a page. One page-indicator toggle per
/// page under toggleList shows the current one.
class PageScroll : public vx::Component {
public:
    /// The scroll view on the same object.
    vx::Ref<vx::ScrollRect> rect;
    /// Normalized horizontal position being eased toward.
    float targethorizontal = 0.f;
    /// A drag is in progress.
    bool isDrag = false;
    /// Normalized horizontal position of each page.
    std::vector<float> posList;
    /// The current page; -1 until a page is chosen.
    int currentPageIndex = -1;
    /// Called with the new page index when the page changes.
    std::function<void(int)> OnPageChanged;
    /// The scroll content (template field).
    vx::Ref<vx::RectTransform> content;
    /// The easing has finished.
    bool stopMove = true;
    /// Easing speed: the easing lasts 1 / smooting seconds of game time.
    float smooting = 4.f;
    /// Fling factor of a drag: the release point is pushed on by the drag's length times this (template
    /// field).
    float sensitivity = 0.f;
    /// Seconds since the current easing started.
    float startTime = 0.f;
    /// Normalized position when the drag began.
    float startDragHorizontal = 0.f;
    /// Parent of one page-indicator toggle per page (template field; may be none).
    vx::Ref<vx::Transform> toggleList;

    /// Goes to page `index`; nothing when it is outside the pages.
    void pageTo(int index);
    /// The page whose position is nearest to the normalized position `q`; the earlier one on a tie.
    int NearestPage(float q) const;
    /// Pages laid out (posList size).
    int PageCount() const { return static_cast<int>(posList.size()); }
    /// Current normalized horizontal position of the content (0 when there is no scroll view).
    float Horizontal() const;

    void OnBeginDrag(const vx::PointerEvent& e);
    void OnEndDrag(const vx::PointerEvent& e);

    /// Sizes the content to one view width per page and centres each page in its slot.
    void OnCreate() override;
    /// Eases toward targethorizontal (game time) unless a drag runs or the easing has stopped.
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void GoTo(int index);
};
