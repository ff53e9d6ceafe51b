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
/// left where it is.
class CameraBlender : public ListedComponent<CameraBlender, ListRemoval::KeepOrder> {
public:
    /// How a change of the live camera is shown.
    BlendStyle defaultBlend = BlendStyle::Linear;
    /// Seconds a linear blend takes (0 cuts).
    float blendTime = 1.5f;
    /// True: blends advance in real time (they run on while the game time scale is 0).
    bool ignoreTimeScale = false;

    /// The virtual camera shown (blended toward), or null before the first late frame step with one.
    VirtualCamera* LiveCamera() const { return _live.Get(); }
    /// True while a blend is under way.
    bool IsBlending() const { return _blending; }
    /// Share of the running blend done, 0..1 (1 when none runs).
    float BlendProgress() const;
    /// The view last written to the camera.
    const CameraState& Output() const { return _output; }
    /// One step of `dt` seconds: picks the live camera, advances the blend and drives the camera. The
    /// late frame step calls it with the frame time; it does not step the virtual cameras.
    void Apply(float dt);

    /// Every active and enabled blender.
    static std::span<CameraBlender* const> All();

    void OnCreate() override;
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

void ReadBlendStyle(BlendStyle& v, const FieldValue& j, FieldReadContext& ctx);

/// Template field: "Cut" or "Linear" (or 0, 1).
template <>
struct FieldCodec<BlendStyle> {
    static void Read(BlendStyle& v, const FieldValue& j, FieldReadContext& ctx) {
        ReadBlendStyle(v, j, ctx);
    }
    static void Copy(BlendStyle& dst, const BlendStyle& src, const CloneMap&) { dst = src; }
};

}  // namespace vx
