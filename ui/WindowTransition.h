#pragma once
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vx {
class CanvasGroup;
}

/// How a window comes on screen: it fades in over `duration` seconds of real time (so it also runs while
/// the game is frozen) and, for a pop, swells from `startScale` to full size with a slight overshoot. The
/// window manager adds one to every window it opens; a template may carry its own to choose the kind. A
/// window whose root already has a group alpha of its own (the tutorial overlay drives its alpha itself)
/// keeps its alpha and only scales. Allocates nothing per frame; switches itself off when done.
class WindowTransition : public vx::Component {
public:
    enum class Kind { Fade, Pop };
    Kind kind = Kind::Fade;
    float duration = 0.2f;
    float startScale = 0.86f;

    /// Real seconds since the window opened (stops at `duration`).
    float Elapsed() const { return _elapsed; }
    bool Done() const { return _elapsed >= duration; }

    void OnCreate() override;
    void OnFrame() override;

private:
    void Apply();
    float _elapsed = 0.f;
    bool _ownsAlpha = false;
    vx::Ref<vx::CanvasGroup> _group;
};

/// Reads a WindowTransition::Kind written as "Fade" or "Pop" (or 0, 1).
void ReadTransitionKind(WindowTransition::Kind& v, const vx::FieldValue& j, vx::FieldReadContext& ctx);

template <>
struct vx::FieldCodec<WindowTransition::Kind> {
    static void Read(WindowTransition::Kind& v, const FieldValue& j, FieldReadContext& ctx) {
        ReadTransitionKind(v, j, ctx);
    }
    static void Copy(WindowTransition::Kind& dst, const WindowTransition::Kind& src, const CloneMap&) {
        dst = src;
    }
};
