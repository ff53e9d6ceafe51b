#pragma once
#include <span>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ListedComponent.h"
#include "platform/core/Ref.h"
#include "platform/vcam/CameraState.h"

namespace vx {

class Camera;
class VirtualCamera;

/// How the main camera goes over to a new live virtual camera.
enum class BlendStyle {
    Cut,    ///< at once
    Linear  ///< evenly over the blender's blend time
};

/// Sits beside the main Camera and shows the live virtual camera through it: in the late frame step it
/// steps every virtual camera, then writes the live one's pose to its object's transform and the lens to
/// the Camera's field of view. When the live camera changes it blends from what was shown toward the new
/// one over `blendTime`, or cuts, as `defaultBlend` says. With no virtual camera active the camera is
/// left where it is. Without a Camera on its object (a warning at creation) only the pose is driven.
class CameraBlender : public ListedComponent<CameraBlender, ListRemoval::KeepOrder> {
public:
    /// Editor field "defaultBlend": how a change of the live camera is shown.
    BlendStyle defaultBlend = BlendStyle::Linear;
    /// Editor field "blendTime": seconds of game time (or real time) a linear blend takes (<= 0 cuts).
    float blendTime = 1.5f;
    /// Editor field "ignoreTimeScale": blends advance in real time (they run on while the time scale is 0);
    /// the virtual cameras still follow in game time.
    bool ignoreTimeScale = false;

    /// The virtual camera shown (blended toward), or null before the first step with one and after a step
    /// with none; a view, valid this frame.
    VirtualCamera* LiveCamera() const { return _live.Get(); }
    /// True while a blend is under way.
    bool IsBlending() const { return _blending; }
    /// Share of the running blend done, 0..1 (1 when none runs).
    float BlendProgress() const;
    /// The view last written to the camera (a default view before the first step with a live camera).
    const CameraState& Output() const { return _output; }
    /// One step of `dt` seconds: picks the live camera, advances the blend and drives the camera. The
    /// late frame step calls it with the frame time; it does not step the virtual cameras. The first live
    /// camera is always cut to.
    void Apply(float dt);

    /// Every active and enabled blender, in the order they became active; valid until one is enabled or
    /// disabled.
    static std::span<CameraBlender* const> All();

    /// Finds the Camera beside it; warns when there is none (it is looked for again each late frame step).
    void OnCreate() override;
    /// The first blender in All() steps every virtual camera by the game frame time, then each blender
    /// runs Apply with the game or real frame time.
    void OnLateFrame() override;

private:
    Ref<Camera> _camera;
    Ref<VirtualCamera> _live;
    Ref<VirtualCamera> _from;  // what the blend leaves; none: _fromState, a still picture
    CameraState _fromState;
    CameraState _output;
    bool _hasOutput = false;
    bool _blending = false;
    float _elapsed = 0.f;
    float _duration = 0.f;
};

/// Reads a BlendStyle written as "Cut" or "Linear" (case ignored) or 0, 1; ContentError naming the field
/// otherwise.
void ReadBlendStyle(BlendStyle& v, const FieldValue& j, FieldReadContext& ctx);

/// Template field: "Cut" or "Linear" (or 0, 1).
template <>
struct FieldCodec<BlendStyle> {
    /// See ReadBlendStyle.
    static void Read(BlendStyle& v, const FieldValue& j, FieldReadContext& ctx) { ReadBlendStyle(v, j, ctx); }
    /// Plain copy: a blend style holds no reference to remap.
    static void Copy(BlendStyle& dst, const BlendStyle& src, const CloneMap&) { dst = src; }
};

}  // namespace vx
