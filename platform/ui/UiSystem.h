#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiRect.h"

namespace vx {

class Canvas;
class Component;
class Graphic;
class RectTransform;
class Transform;
struct PointerEvent;

/// The UI of the running scene: lays out every canvas for the screen size, builds the frame's draw list
/// and routes pointer events by hit test (the top-most raycast target under the point gets a press,
/// release, click or drag; what nothing catches goes nowhere). Main thread only.
class UiSystem {
public:
    static UiSystem& Get();

    /// Places every RectTransform under every active canvas for a screen of `width` x `height` pixels.
    /// Cheap to repeat; the input phase and scripted clicks call it before they hit-test.
    void Layout(int width, int height);
    /// Layout for the current Screen size, then the draw list of every visible graphic, back to front.
    const UiDrawList& Build();
    /// The draw list of the last Build.
    const UiDrawList& DrawList() const { return _drawList; }
    /// The top-most raycast target at a screen point (pixels, y down) after a fresh layout for the
    /// current Screen size, or null. Canvas groups that block no raycasts hide their subtree from the test.
    Graphic* HitTest(const glm::vec2& screen);
    /// Routes one pointer event through a fresh layout and the hit test (the input phase calls it for
    /// every event). An event naming a widget path is a scripted click: a press, release and click at the
    /// widget's centre, refused with a warning when a finger could not press it there.
    void Route(const PointerEvent& e);
    /// The component that takes `kind` for a hit on `hit`: the first, from its object up through the
    /// parents, that handles that kind; null when none does.
    Component* HandlerFor(const Graphic* hit, PointerHandler::Kind kind) const;
    /// False when a canvas group above `c` (or on its object) is not interactable.
    static bool GroupsInteractable(const Component& c);
    /// The object at a widget path: the first name is a scene root ("UI"), the rest a child path.
    Transform* FindWidget(std::string_view path) const;
    /// Counter of Build calls (never 0 after the first); a render texture shown by a visible raw image in
    /// the last Build has RenderTexture::ShownBuild() equal to it.
    uint32_t BuildStamp() const { return _buildStamp; }
    /// Counter of layout passes (RectTransform::LayoutStamp compares to it).
    uint32_t LayoutStamp() const { return _stamp; }
    /// Graphics placed by the last layout, back to front.
    size_t GraphicCount() const { return _entries.size(); }
    /// Pixels a pressed pointer must move before it drags.
    static constexpr float DragThreshold = 10.f;

    /// A closing window's last look: the next Build takes what `subtree` draws (3D previews aside) and the
    /// Builds after it draw that over everything, fading out over `seconds` of real time, so a window never
    /// vanishes in a hard cut although its objects go at the end of the frame. A few at a time; the oldest
    /// gives way. Allocates nothing once its buffers have grown.
    void FadeOut(Transform* subtree, float seconds);
    /// Afterimages still drawn (or waiting to be taken).
    int FadingOut() const;

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    /// Forgets the pointer state and the canvases (tests, scene teardown).
    void Reset();

private:
    UiSystem();
    struct Entry {
        Graphic* graphic;
        RectTransform* rect;
        float alpha;
        bool blocks;
        glm::ivec4 clip;  ///< from the masks above (width 0: none)
    };
    void Place(Transform* t, const UiRect& parentRect, const glm::mat3& parentToScreen, float alpha,
               bool blocks, const glm::ivec4& clip, bool canvasRoot);
    Graphic* HitTestLaidOut(const glm::vec2& screen) const;
    void ScriptedClick(const PointerEvent& e);
    void Deliver(const Ref<Component>& target, const char* step, const PointerEvent& e,
                 void (PointerHandler::*method)(const PointerEvent&));

    uint32_t _stamp = 0;
    uint32_t _buildStamp = 0;
    std::vector<Ref<Canvas>> _canvases;  // a canvas destroyed without being disabled reads as none
    std::vector<Canvas*> _sorted;
    std::vector<Entry> _entries;
    /// Draw order of the last Build: indices into _entries, grouped by batch state where nothing between
    /// them overlaps.
    struct Drawn {
        uint32_t entry;
        uint32_t depth;
        UiRect bounds;
        UiBatchState state;
    };
    std::vector<Drawn> _drawn;
    UiDrawList _drawList;
    void DrawGhosts();
    struct Ghost {
        Ref<Transform> root;  // until it is taken
        UiDrawList list;
        double start = 0.0;
        float seconds = 0.f;
        bool taken = false, live = false;
    };
    std::array<Ghost, 4> _ghosts;

    // The pointer's state between its press and its click.
    bool _pressed = false;
    bool _dragging = false;
    bool _clickArmed = false;
    glm::vec2 _pressPos{0.f}, _lastPos{0.f};
    Ref<Component> _pressTarget, _clickTarget, _dragTarget;
};

}  // namespace vx
