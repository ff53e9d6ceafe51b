/*
 * Turns the poses proposed by the virtual cameras into one picture per late frame. OnLateFrame has
 * the first listed blender step the virtual cameras, then runs Apply, which reads the live
 * camera's State and writes _output to the transform and the Camera. _output doubles as memory: a
 * change of live camera starts its blend from it, so it must hold what was last shown.
 */
#include "platform/vcam/CameraBlender.h"

#include <algorithm>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/tween/EnumField.h"
#include "platform/vcam/VirtualCamera.h"

namespace vx {

float CameraBlender::BlendProgress() const {
    // The guard on _duration avoids a division by zero. With 0.75 s elapsed of 1.5 s the result is
    // 0.5.
    if (!_blending || _duration <= 0.f) return 1.f;
    return std::clamp(_elapsed / _duration, 0.f, 1.f);
}

void CameraBlender::Apply(float dt) {
    VirtualCamera* live = VirtualCamera::Live();
    if (!live) {
        // _hasOutput and _output are kept, so a camera that becomes live after a gap blends from
        // the last picture instead of being cut to.
        _live = nullptr;
        _blending = false;
        return;
    }
    if (live != _live.Get()) {
        // Before the first output _output is the default view at the origin, which must not be
        // blended from.
        if (!_hasOutput || defaultBlend == BlendStyle::Cut || blendTime <= 0.f) {
            _blending = false;
            _from = nullptr;
        } else {
            // Leave what is on screen now: the previous camera if it still proposes its view, else a still
            // of the last picture (a blend cut short, or a camera that went away).
            VirtualCamera* prev = _live.Get();
            _from = (!_blending && prev && prev->IsActiveAndEnabled()) ? prev : nullptr;
            _fromState = _output;
            _blending = true;
            _elapsed = 0.f;
            _duration = blendTime;
        }
        _live = live;
    }
    const CameraState target = live->State();
    if (_blending) {
        // Time is added before the picture is made: with dt 0.3 and a duration of 1.5 the first
        // blended frame already shows 0.2 of the way.
        _elapsed += dt;
        VirtualCamera* from = _from.Get();
        // The camera being left may still be moving, so its view is read afresh; once it is
        // inactive the last view read stays as a still.
        if (from && from->IsActiveAndEnabled()) _fromState = from->State();
        const float t = BlendProgress();
        _output = CameraState::Lerp(_fromState, target, t);
        if (t >= 1.f) {
            _blending = false;
            _from = nullptr;
            _output = target;
        }
    } else {
        _output = target;
    }
    _hasOutput = true;
    GetTransform()->SetPositionAndRotation(_output.position, _output.rotation);
    if (Camera* c = _camera.Get()) c->fieldOfView = _output.fieldOfView;
}

std::span<CameraBlender* const> CameraBlender::All() {
    return Listed();
}

void CameraBlender::OnCreate() {
    _camera = GetComponent<Camera>();
    if (!_camera)
        Log::Warn("{}: camera blender without a Camera on its object; only the pose is driven",
                  Object()->Path());
}

void CameraBlender::OnLateFrame() {
    // The first blender steps the virtual cameras, so that two blenders never step them twice.
    if (!Listed().empty() && Listed().front() == this) VirtualCamera::UpdateAll(Time::DeltaTime());
    if (!_camera) _camera = GetComponent<Camera>();
    Apply(ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void ReadBlendStyle(BlendStyle& v, const FieldValue& j, FieldReadContext& ctx) {
    static constexpr std::string_view Names[] = {"Cut", "Linear"};
    ReadEnumField(v, j, ctx, Names);
}

VX_REGISTER_COMPONENT(CameraBlender, "CameraBlender", [](FieldList<CameraBlender>& f) {
    f.Field("defaultBlend", &CameraBlender::defaultBlend)
        .Field("blendTime", &CameraBlender::blendTime)
        .Field("ignoreTimeScale", &CameraBlender::ignoreTimeScale);
});

}  // namespace vx
