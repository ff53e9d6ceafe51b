/*
 * Turns the canvases into screen rectangles, a draw list and pointer callbacks. A layout pass
 * walks each root canvas depth first and fills `_entries` in painting order, which both consumers
 * share: building reorders it into batches through `_drawn`, and hit testing reads it backwards so
 * that the last thing placed wins. The entries hold plain pointers, so building, hit testing and
 * event routing each lay out again before reading them. A layout counter tells rectangles placed
 * by the current pass from stale ones. Press, move, release and click must arrive in that order,
 * as each relies on state left by the one before.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <tuple>

#include "platform/core/Contract.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace vx {
namespace {

glm::mat3 Translate(const glm::vec2& t) {
    glm::mat3 m(1.f);
    // GLM matrices are column-major, so the third column carries the offset for points written as
    // (x, y, 1).
    m[2] = glm::vec3(t, 1.f);
    return m;
}

/// The 2D part of a UI object's own turn and scale: rotation about z, then scale x, y.
glm::mat3 TurnAndScale(const Transform& t) {
    const glm::vec3 s = t.LocalScale();
    const glm::quat q = t.LocalRotation();
    // The x axis after the rotation, projected on the screen plane, gives the turn about z.
    const glm::vec3 x = q * glm::vec3(1, 0, 0);
    // A quarter turn sends the x axis to (0, 1), so the angle is 90 degrees; with scale (2, 3) the
    // columns below become (0, 2) and (-3, 0).
    const float a = std::atan2(x.y, x.x);
    const float c = std::cos(a), sn = std::sin(a);
    glm::mat3 m(1.f);
    m[0] = glm::vec3(c * s.x, sn * s.x, 0.f);
    m[1] = glm::vec3(-sn * s.y, c * s.y, 0.f);
    return m;
}

// Starts at the parent, so a canvas does not count itself. A disabled canvas above does not count
// either, which lets the one below it act as a root.
bool HasCanvasAbove(const Transform* t) {
    for (const Transform* p = t->Parent(); p; p = p->Parent())
        if (auto* c = p->Object()->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) return true;
    return false;
}

}  // namespace

UiSystem& UiSystem::Get() {
    VX_ASSERT(OnMainThread());
    static UiSystem s;
    return s;
}

UiSystem::UiSystem() {
    // The renderer draws what the UI builds; the UI owns the list and keeps it until its next build.
    SceneRenderer::SetUiSource([] {
        // The stamp is read after Build has advanced it, so it belongs to the list returned with
        // it. The list is a member, so its address outlives this call.
        UiSystem& ui = UiSystem::Get();
        const UiDrawList& list = ui.Build();
        return UiOverlay{&list, ui.BuildStamp()};
    });
}

// Adding a canvas twice has no effect. The order of adding also settles which of two canvases with
// equal `sortingOrder` is drawn first.
void UiSystem::AddCanvas(Canvas* c) {
    for (const Ref<Canvas>& r : _canvases)
        if (r.Get() == c) return;
    _canvases.emplace_back(c);
}

void UiSystem::RemoveCanvas(Canvas* c) {
    // Drops references that have gone null along the way, not just the canvas asked for.
    std::erase_if(_canvases, [c](const Ref<Canvas>& r) { return !r || r.Get() == c; });
    _sorted.clear();
    // The last layout's entries may point into the canvas's subtree, which may be going away.
    _entries.clear();
}

// The layout and build counters carry on rather than restart, so old stamps do not match the
// passes that follow.
void UiSystem::Reset() {
    for (Ghost& g : _ghosts) {
        g.live = false;
        g.root = nullptr;
    }
    _canvases.clear();
    _sorted.clear();
    _entries.clear();
    _drawn.clear();
    _drawList.Clear();
    _pressed = _dragging = _clickArmed = false;
    _pressTarget = _clickTarget = _dragTarget = nullptr;
}

void UiSystem::Layout(int width, int height) {
    // Advancing the counter makes all earlier rectangles stale at once, without visiting them;
    // those placed below are stamped with the new value.
    ++_stamp;
    _entries.clear();
    _sorted.clear();
    for (const Ref<Canvas>& r : _canvases)
        if (Canvas* c = r.Get()) _sorted.push_back(c);
    // Insertion sort: stable without the temporary buffer std::stable_sort takes, and there are few canvases.
    for (size_t i = 1; i < _sorted.size(); ++i)
        for (size_t j = i; j > 0 && _sorted[j]->sortingOrder < _sorted[j - 1]->sortingOrder; --j)
            std::swap(_sorted[j], _sorted[j - 1]);
    // A canvas under another active canvas is skipped here because Place reaches it from the outer
    // one; starting from it too would enter its graphics twice.
    for (Canvas* c : _sorted) {
        Transform* t = c->GetTransform();
        if (!c->IsActiveAndEnabled() || HasCanvasAbove(t)) continue;
        c->_scale = c->ScaleFor(width, height);
        const float s = c->_scale;
        // Canvas units (y up from the lower-left corner) to screen pixels (y down from the top).
        glm::mat3 toScreen(1.f);
        // With height 1080 and scale 2, canvas point (100, 50) lands at pixel (200, 980): x is
        // doubled, and y is doubled and taken from the bottom edge.
        toScreen[0] = glm::vec3(s, 0.f, 0.f);
        toScreen[1] = glm::vec3(0.f, -s, 0.f);
        toScreen[2] = glm::vec3(0.f, float(height), 1.f);
        // The screen measured in canvas units: 1920 x 1080 pixels at scale 2 give 960 x 540.
        const UiRect screen{{0.f, 0.f}, {float(width) / s, float(height) / s}};
        if (auto* rt = c->Object()->GetComponent<RectTransform>()) {
            // The root's own anchors and size are ignored: its rectangle is the whole screen.
            rt->_localRect = screen;
            rt->_toScreen = toScreen;
            rt->_layoutStamp = _stamp;
        }
        Place(t, screen, toScreen, 1.f, true, glm::ivec4(0), true);
    }
}

// Places one object, enters its graphics, then recurses. Rectangle, matrix, alpha, blocking and
// clip are handed down by value or const reference, so what one child changes does not reach its
// siblings. An object without a RectTransform enters no graphics and passes its parent's rectangle
// on unchanged.
void UiSystem::Place(Transform* t, const UiRect& parentRect, const glm::mat3& parentToScreen, float alpha,
                     bool blocks, const glm::ivec4& parentClip, bool canvasRoot) {
    glm::ivec4 clip = parentClip;
    SceneObject* o = t->Object();
    UiRect rect = parentRect;
    glm::mat3 toScreen = parentToScreen;
    auto* rt = o->GetComponent<RectTransform>();
    // Only a canvas that Layout starts from is a root: everything below it has that canvas above.
    if (rt && !canvasRoot) {
        const glm::vec2 parentSize = parentRect.Size();
        const glm::vec2 span = rt->anchorMax - rt->anchorMin;
        // The anchors claim a share of the parent and `sizeDelta` adds to it: a parent 200 wide,
        // anchors 0 to 1 and a delta of -20 give 180. With equal anchors the delta alone is the
        // size.
        const glm::vec2 size = parentSize * span + rt->sizeDelta;
        // The pivot picks the point between the anchors that positions count from: for that
        // 200-wide parent starting at 0 and pivot 0.5, it is x = 100.
        const glm::vec2 anchorRef = parentRect.min + parentSize * (rt->anchorMin + span * rt->pivot);
        const glm::vec2 pivotPos = anchorRef + rt->anchoredPosition + glm::vec2(t->LocalPosition());
        // Read right to left: turn and scale happen about the pivot, then the pivot moves into
        // place, then the parent's mapping applies. Another order would swing the widget around
        // the parent's origin.
        toScreen = parentToScreen * Translate(pivotPos) * TurnAndScale(*t);
        // The rectangle is kept relative to the pivot, so width 180 with pivot 0.5 runs from -90
        // to 90. Children start from its `min`, which is why that corner need not be zero.
        rect = UiRect{-size * rt->pivot, size * (1.f - rt->pivot)};
        rt->_localRect = rect;
        rt->_toScreen = toScreen;
        rt->_layoutStamp = _stamp;
    }
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled()) {
        // Runs before the graphics are entered, so a group affects its own object too. Nested
        // groups multiply: 0.5 inside 0.5 gives 0.25. Once a group stops blocking raycasts,
        // nothing below it can turn that back on.
        alpha *= std::clamp(g->alpha, 0.f, 1.f);
        blocks = blocks && g->blocksRaycasts;
    }
    if (rt) {
        // Entered before the children, so a parent lies behind them, and before the mask below is
        // applied, so a mask does not clip graphics on its own object.
        for (const auto& c : o->Components())
            if (auto* gr = ComponentCast<Graphic>(c.get()); gr && gr->IsActiveAndEnabled())
                _entries.push_back(Entry{gr, rt, alpha, blocks, clip});
    }
    // A mask clips what lies below it to its rectangle on screen (within any mask above it).
    if (auto* m = o->GetComponent<RectMask>(); m && rt && m->IsActiveAndEnabled()) {
        const UiRect r = rt->ScreenRect();
        // Holds left, top, right and bottom edges, rounded outward so partly covered pixels stay
        // in: 10.2 to 20.7 becomes 10 to 21.
        glm::ivec4 lo(glm::floor(r.min.x), glm::floor(r.min.y), glm::ceil(r.max.x), glm::ceil(r.max.y));
        // The inherited clip is origin and size, so its far edges are rebuilt by adding. A mask
        // from 80 to 150 inside a clip at 0 of width 100 leaves 80 to 100, stored as x 80, width
        // 20.
        if (clip.z > 0) {
            lo.x = std::max(lo.x, clip.x);
            lo.y = std::max(lo.y, clip.y);
            lo.z = std::min(lo.z, clip.x + clip.z);
            lo.w = std::min(lo.w, clip.y + clip.w);
        }
        // An empty mask keeps a one-pixel-wide nothing rather than meaning "no clip".
        clip = glm::ivec4(lo.x, lo.y, std::max(lo.z - lo.x, 1), std::max(lo.w - lo.y, 0));
    }
    // Later children are entered later and so lie on top. An inactive child is skipped with its
    // whole subtree, whose layout stamps then stay old.
    for (int i = 0; i < t->ChildCount(); ++i) {
        Transform* ch = t->GetChild(i);
        if (ch->Object()->ActiveSelf()) Place(ch, rect, toScreen, alpha, blocks, clip, false);
    }
}

namespace {

// Strict comparisons: rectangles that merely touch, such as 0 to 10 and 10 to 20, do not overlap
// and may share a layer.
bool Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

/// True when some pixel of `bounds` lies on the screen and inside the masks' clip.
bool OnScreen(const UiRect& bounds, const glm::ivec4& clip, int width, int height) {
    UiRect r{{0.f, 0.f}, {float(width), float(height)}};
    if (clip.z > 0) {
        r.min = glm::max(r.min, glm::vec2(clip.x, clip.y));
        r.max = glm::min(r.max, glm::vec2(clip.x + clip.z, clip.y + clip.w));
    }
    return Overlap(bounds, r);
}

}  // namespace

const UiDrawList& UiSystem::Build() {
    Layout(Screen::Width(), Screen::Height());
    // Zero is skipped when the counter wraps, so it can stand for "not shown in any build".
    if (++_buildStamp == 0) _buildStamp = 1;
    // Each graphic goes one layer above every earlier graphic it overlaps that draws with another
    // state; within a layer graphics are grouped by state. What overlaps keeps its order, and what does
    // not shares a batch: a HUD of icons and labels costs a few draw calls, not one per widget.
    _drawn.clear();
    for (uint32_t i = 0; i < _entries.size(); ++i) {
        const Entry& e = _entries[i];
        if (e.alpha <= 0.f || e.graphic->DrawsNothing()) continue;
        Drawn d{i, 0, {}, {}};
        bool placed = false;
        // `placed` is set last, so a graphic whose callback does not finish is left out instead of
        // being drawn with half-filled data.
        Engine::Guard(e.graphic, "UI draw", [&] {
            d.bounds = e.graphic->DrawBounds(*e.rect);
            d.state = e.graphic->BatchState();
            d.state.clip = e.clip;
            placed = true;
        });
        if (!placed) continue;
        // A preview camera draws only for a raw image that shows some of its texture on screen.
        if (d.state.renderTexture && e.graphic->DrawColor(e.alpha).a * 255.f >= 0.5f &&
            OnScreen(d.bounds, e.clip, Screen::Width(), Screen::Height()))
            d.state.renderTexture->MarkShown(_buildStamp);
        // An icon gets layer 0, a label over it with another state layer 1, and a second icon
        // elsewhere layer 0 again, so both icons come before the label. Overlapping graphics of
        // equal state share a layer and rely on the entry order below. Each graphic is compared
        // with all earlier ones, so cost grows with the square of their number.
        for (const Drawn& o : _drawn)
            if (Overlap(d.bounds, o.bounds))
                d.depth = std::max(d.depth, o.depth + (o.state == d.state ? 0u : 1u));
        _drawn.push_back(d);
    }
    auto before = [](const Drawn& a, const Drawn& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        // Pointers serve only to bring equal states together; their order means nothing. The clip
        // is not part of the key, so graphics differing only in clip stay in entry order.
        auto key = [](const UiBatchState& s) {
            return std::make_tuple(reinterpret_cast<uintptr_t>(s.texture),
                                   reinterpret_cast<uintptr_t>(s.renderTexture),
                                   reinterpret_cast<uintptr_t>(s.material));
        };
        if (key(a.state) != key(b.state)) return key(a.state) < key(b.state);
        return a.entry < b.entry;
    };
    // Insertion sort: stable, in place and without a buffer; lists are short and mostly in order.
    for (size_t i = 1; i < _drawn.size(); ++i)
        for (size_t j = i; j > 0 && before(_drawn[j], _drawn[j - 1]); --j)
            std::swap(_drawn[j], _drawn[j - 1]);
    _drawList.Clear();
    for (const Drawn& d : _drawn) {
        const Entry& e = _entries[d.entry];
        _drawList.SetClip(e.clip);
        Engine::Guard(e.graphic, "UI draw", [&] { e.graphic->Populate(_drawList, *e.rect, e.alpha); });
    }
    // Comes last so that afterimages land on top, and while `_drawn` and `_entries` still describe
    // this build, since new afterimages are captured from them.
    DrawGhosts();
    return _drawList;
}

void UiSystem::FadeOut(Transform* subtree, float seconds) {
    // Refusing zero or negative durations also keeps the division by `seconds` in DrawGhosts
    // valid.
    if (!subtree || seconds <= 0.f) return;
    // Takes the first free slot; with all four in use, the one with the earliest `start` is
    // overwritten.
    Ghost* slot = &_ghosts[0];
    for (Ghost& g : _ghosts) {
        if (!g.live) {
            slot = &g;
            break;
        }
        if (g.start < slot->start) slot = &g;
    }
    // Held as a Ref until the next build: if the subtree is gone by then, the afterimage is
    // dropped.
    slot->root = subtree;
    slot->seconds = seconds;
    slot->taken = false;
    slot->live = true;
    slot->start = Time::RealTime();
}

int UiSystem::FadingOut() const {
    int n = 0;
    for (const Ghost& g : _ghosts) n += g.live ? 1 : 0;
    return n;
}

void UiSystem::DrawGhosts() {
    const double now = Time::RealTime();
    for (Ghost& g : _ghosts) {
        if (!g.live) continue;
        if (!g.taken) {
            // Taken from this frame's draw list order, while the window still draws itself.
            Transform* root = g.root.Get();
            g.root = nullptr;
            if (!root) {
                g.live = false;
                continue;
            }
            g.list.Clear();
            for (const Drawn& d : _drawn) {
                const Entry& e = _entries[d.entry];
                // A 3D preview's texture goes back to the pool with the window.
                if (d.state.renderTexture || !e.rect->GetTransform()->IsChildOf(root)) continue;
                g.list.SetClip(e.clip);
                Engine::Guard(e.graphic, "UI draw", [&] { e.graphic->Populate(g.list, *e.rect, e.alpha); });
            }
            // The fade clock restarts at the capture, so time spent waiting for a build does not
            // shorten the fade. Nothing is appended this time, as the window itself is already in
            // the list.
            g.taken = true;
            g.start = now;
            continue;
        }
        // Squaring makes the fade quick at first and gentle at the end: a quarter of the way
        // through, `left` is 0.75 and the list is appended at about 0.56.
        const float left = 1.f - float(now - g.start) / g.seconds;
        if (left <= 0.f) {
            g.live = false;
            continue;
        }
        _drawList.Append(g.list, left * left);
    }
}

Graphic* UiSystem::HitTest(const glm::vec2& screen) {
    Layout(Screen::Width(), Screen::Height());
    return HitTestLaidOut(screen);
}

// Expects a layout made just before. Alpha is not looked at, so a fully transparent graphic can
// still catch the pointer.
Graphic* UiSystem::HitTestLaidOut(const glm::vec2& screen) const {
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
        if (!it->blocks || !it->graphic->raycastTarget) continue;
        // The far edges are exclusive, as in UiRect::Contains; a clip of width 0 means no mask.
        const glm::ivec4& c = it->clip;
        if (c.z > 0 && !(screen.x >= float(c.x) && screen.y >= float(c.y) && screen.x < float(c.x + c.z) &&
                         screen.y < float(c.y + c.w)))
            continue;  // masked away where the finger is
        if (it->rect->LayoutStamp() != _stamp) continue;
        if (it->graphic->HitTest(*it->rect, screen)) return it->graphic;
    }
    return nullptr;
}

Component* UiSystem::HandlerFor(const Graphic* hit, PointerHandler::Kind kind) const {
    if (!hit) return nullptr;
    // Each kind is searched separately, so one hit can serve several objects: over a label in a
    // button in a scrolling list, the button may take the click and the list the drag. Disabled
    // handlers are passed over and the search goes on upward.
    for (Transform* t = hit->GetTransform(); t; t = t->Parent()) {
        for (const auto& c : t->Object()->Components()) {
            auto* h = ComponentCast<PointerHandler>(c.get());
            if (h && (h->PointerMask() & kind) && c->IsActiveAndEnabled()) return c.get();
        }
    }
    return nullptr;
}

// One enabled group that is not interactable is enough to say no; an interactable group nearer to
// `c` does not override it. Route and Deliver do not consult this.
bool UiSystem::GroupsInteractable(const Component& c) {
    for (const Transform* t = c.GetTransform(); t; t = t->Parent())
        if (auto* g = t->Object()->GetComponent<CanvasGroup>();
            g && g->IsActiveAndEnabled() && !g->interactable)
            return false;
    return true;
}

Transform* UiSystem::FindWidget(std::string_view path) const {
    // "UI/Menu/Play" splits into root "UI" and rest "Menu/Play"; without a slash the whole path is
    // the root name.
    const size_t slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Root names may repeat: a root lacking the rest of the path does not end the search.
    for (const auto& r : Engine::Get().Roots())
        if (r->Name() == root)
            if (Transform* t = r->GetTransform()->Find(rest)) return t;
    return nullptr;
}

// The target is looked up anew for each step, so a component destroyed or disabled since the press
// gets no further callbacks. Targets come from HandlerFor, so the cast to PointerHandler holds.
void UiSystem::Deliver(const Ref<Component>& target, const char* step, const PointerEvent& e,
                       void (PointerHandler::*method)(const PointerEvent&)) {
    Component* c = target.Get();
    if (!c || !c->IsActiveAndEnabled()) return;
    auto* h = ComponentCast<PointerHandler>(c);
    Engine::Guard(c, step, [&] { (h->*method)(e); });
}

// Relies on the layout Route has just made; the stamp check below compares against that pass.
void UiSystem::ScriptedClick(const PointerEvent& e) {
    Transform* t = FindWidget(e.target);
    if (!t || !t->Object()->ActiveInHierarchy()) {
        Log::Warn("click on {}: no active widget there", e.target);
        return;
    }
    auto* rt = t->Object()->GetComponent<RectTransform>();
    if (!rt || rt->LayoutStamp() != _stamp) {
        Log::Warn("click on {}: not laid out on a canvas", e.target);
        return;
    }
    const glm::vec2 at = rt->ScreenCenter();
    if (!UiRect{{0.f, 0.f}, {float(Screen::Width()), float(Screen::Height())}}.Contains(at)) {
        Log::Warn("click on {}: its centre ({}, {}) is off the screen", e.target, at.x, at.y);
        return;
    }
    // Only what a finger would press there: the widget itself or something inside it.
    Graphic* hit = HitTestLaidOut(at);
    // The hit may be a child, such as a button's label, but the click handler found from it must
    // sit on the named widget itself. A child with its own click handler therefore makes the click
    // refused.
    Component* handler = HandlerFor(hit, PointerHandler::Click);
    bool inside = false;
    for (Transform* p = hit ? hit->GetTransform() : nullptr; p && !inside; p = p->Parent()) inside = p == t;
    if (!hit || !inside || !handler || handler->Object() != t->Object()) {
        Log::Warn("click on {}: hidden behind {}", e.target,
                  hit ? hit->Object()->Path() : std::string("nothing"));
        return;
    }
    // The empty target sends these events down the ordinary path instead of back here. Each gets a
    // fresh layout, so the release sees whatever the press handler changed.
    for (PointerType type : {PointerType::Press, PointerType::Release, PointerType::Click})
        Route(PointerEvent{type, at.x, at.y, {}});
}

void UiSystem::Route(const PointerEvent& e) {
    Layout(Screen::Width(), Screen::Height());
    if (!e.target.empty()) {
        ScriptedClick(e);
        return;
    }
    const glm::vec2 p{e.x, e.y};
    switch (e.type) {
        case PointerType::Press: {
            Graphic* hit = HitTestLaidOut(p);
            _pressed = true;
            _dragging = false;
            _clickArmed = false;
            _pressPos = _lastPos = p;
            // All three targets are fixed at the press and stored before any callback runs. Later
            // moves and the release go to them even when the pointer has left their area.
            _pressTarget = HandlerFor(hit, PointerHandler::Down);
            _clickTarget = HandlerFor(hit, PointerHandler::Click);
            _dragTarget = HandlerFor(hit, PointerHandler::Drag);
            Deliver(_pressTarget, "pointer down", e, &PointerHandler::OnPointerDown);
            break;
        }
        case PointerType::Move: {
            if (!_pressed) break;
            // The distance is straight-line: from (100, 100), a move to (106, 108) is exactly 10
            // pixels and starts the drag.
            if (!_dragging && _dragTarget && glm::length(p - _pressPos) >= DragThreshold) {
                _dragging = true;
                Deliver(_dragTarget, "begin drag", e, &PointerHandler::OnBeginDrag);
            }
            if (_dragging) {
                if (Component* c = _dragTarget.Get(); c && c->IsActiveAndEnabled()) {
                    // `_lastPos` follows each move while pressed, even before the drag starts, so
                    // the first delta covers just the latest move: after 100, 106, 112 it is 6,
                    // not 12.
                    const glm::vec2 delta = p - _lastPos;
                    Engine::Guard(c, "drag", [&] { dynamic_cast<PointerHandler*>(c)->OnDrag(e, delta); });
                }
            }
            _lastPos = p;
            break;
        }
        case PointerType::Release: {
            if (_dragging) Deliver(_dragTarget, "end drag", e, &PointerHandler::OnEndDrag);
            Deliver(_pressTarget, "pointer up", e, &PointerHandler::OnPointerUp);
            // A click needs a release over the same click handler as the press, with no drag in
            // between. Comparing handlers rather than graphics lets the pointer slide from a
            // button's label to its background.
            _clickArmed = _pressed && !_dragging && _clickTarget &&
                          HandlerFor(HitTestLaidOut(p), PointerHandler::Click) == _clickTarget.Get();
            // `_clickTarget` is kept, because the Click event that follows still needs it.
            _pressed = _dragging = false;
            _pressTarget = _dragTarget = nullptr;
            break;
        }
        // Uses up the armed state, so a second Click without a new press and release delivers
        // nothing.
        case PointerType::Click: {
            if (_clickArmed) Deliver(_clickTarget, "pointer click", e, &PointerHandler::OnPointerClick);
            _clickArmed = false;
            _clickTarget = nullptr;
            break;
        }
    }
}

}  // namespace vx
