/*
 * Moves the view of a race between two virtual cameras, the first found looking at the racer and
 * the second following it. OnCreate records the first one's pose and the second one's field of
 * view, SetPlayer aims both and raises the follow camera's priority after changeTime, and
 * RestCamera cancels what is pending and puts the recorded state back. Speed-up zooms share one
 * tween handle, so a new zoom replaces the running one.
 */
#include "track/CamerController.h"

#include "data/StaticUtils.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/vcam/CameraBlender.h"
#include "platform/vcam/VirtualCamera.h"
#include "race/PlayerBaseSetting.h"
#include "race/Protagonist.h"

namespace {

// Switching changes the follow camera's priority alone, so the overview camera's priority has to
// lie between these two values.
constexpr int FollowLivePriority = 3;
constexpr int FollowIdlePriority = 1;

vx::CameraBlender* MainBlender() {
    // A main camera without a blender gives null at once; the tag search runs only when there is
    // no main camera.
    if (vx::Camera* c = vx::Camera::Main()) return c->GetComponent<vx::CameraBlender>();
    if (vx::SceneObject* o = vx::Engine::Get().FindWithTag("MainCamera"))
        return o->GetComponent<vx::CameraBlender>();
    return nullptr;
}

}  // namespace

vx::VirtualCamera* CamerController::Overview() const {
    return virtualCameras.empty() ? nullptr : virtualCameras[0].Get();
}

vx::VirtualCamera* CamerController::Follow() const {
    return virtualCameras.size() < 2 ? nullptr : virtualCameras[1].Get();
}

vx::CameraBlender* CamerController::Blender() {
    // Looked up again while null, because the main camera may not have had its blender when
    // OnCreate ran.
    if (!blender) blender = MainBlender();
    return blender.Get();
}

void CamerController::OnCreate() {
    // inst is already set when the camera check at the end throws, so the other methods test
    // Overview and Follow for null before use.
    inst = this;
    std::vector<vx::VirtualCamera*> found;
    Object()->GetComponentsInChildren(found);
    virtualCameras.assign(found.begin(), found.end());
    blender = MainBlender();
    if (!virtualCameras.empty()) {
        const vx::Transform* t = virtualCameras[0]->GetTransform();
        startPos = t->Position();
        startRot = t->Rotation();
        if (vx::VirtualCamera* f = Follow()) startFieldOfView = f->fieldOfView;
    }
    // Starting from the renderer's own block lets SetBgMat replace three colours and keep the
    // other properties already in it.
    if (vx::MeshRenderer* r = bgRenderer.Get()) r->GetPropertyBlock(mpb);
    if (!blender) vx::Log::Warn("{}: no camera blender on the main camera yet", Object()->Path());
    // A rig without both cameras is broken content; say so once, here, and let the race run without them.
    if (virtualCameras.size() < 2)
        throw vx::ContentError(Object()->Path() +
                               ": the camera rig needs an overview and a follow virtual camera, found " +
                               std::to_string(virtualCameras.size()));
}

void CamerController::SetPlayer(Protagonist* p) {
    protagonist = p;
    vx::Transform* target = p ? p->GetTransform() : nullptr;
    if (vx::VirtualCamera* o = Overview()) o->lookAt = target;
    vx::VirtualCamera* f = Follow();
    if (f) f->follow = target;
    // A second start before the first switch fired waits afresh.
    _switch.Stop();
    if (f) {
        // The delayed call holds a Ref instead of the raw pointer, since the camera may be
        // destroyed during the wait.
        vx::Ref<vx::VirtualCamera> follow(f);
        _switch = StaticUtils::DelayToDo(this, changeTime, [follow] {
            if (vx::VirtualCamera* c = follow.Get()) c->priority = FollowLivePriority;
        });
    }
    // Linear makes the later priority switch a gradual move; RestCamera sets Cut so that the
    // return to the overview is immediate.
    if (vx::CameraBlender* b = Blender()) b->defaultBlend = vx::BlendStyle::Linear;
}

void CamerController::RestCamera() {
    // A stage torn down within `changeTime` of its start must not switch to the follow camera afterwards.
    _switch.Stop();
    vx::VirtualCamera* o = Overview();
    if (o) o->lookAt = nullptr;
    if (vx::VirtualCamera* f = Follow()) {
        f->priority = FollowIdlePriority;
        // The racer's own end of a speed-up dies with the stage; the next race starts with the normal view.
        _fovTween.Kill();
        f->fieldOfView = startFieldOfView;
    }
    // The pose goes back after lookAt is cleared, so no target is left to turn the camera away
    // from it.
    if (o) o->GetTransform()->SetPositionAndRotation(startPos, startRot);
    if (vx::CameraBlender* b = Blender()) b->defaultBlend = vx::BlendStyle::Cut;
}

void CamerController::SetBgMat(const glm::vec4& up, const glm::vec4& mid, const glm::vec4& dowm) {
    vx::MeshRenderer* r = bgRenderer.Get();
    if (!r) return;
    mpb.SetColor("_TopColor", up);
    mpb.SetColor("_MidColor", mid);
    mpb.SetColor("_BottomColor", dowm);
    r->SetPropertyBlock(mpb);
}

void CamerController::TweenFieldOfView(float target, float duration) {
    vx::VirtualCamera* f = Follow();
    if (!f) return;
    // The change started last takes over from the value reached.
    _fovTween.Kill();
    _fovTween = vx::Tweens::Float([f] { return f->fieldOfView; }, [f](float v) { f->fieldOfView = v; },
                                  target, duration, f)
                    .SetRealTime();
}

void CamerController::StartSpeedUp(float duration) {
    // The target counts from the recorded view, not the current one, so repeated speed-ups don't
    // add up: with 60 recorded and 10 added, one started at 65 still ends at 70.
    TweenFieldOfView(startFieldOfView + PlayerBaseSetting::inst().speedUpAddFeildView, duration);
}

void CamerController::EndSpeedUp(float duration) {
    // Returns to the recorded view even when it interrupts a speed-up halfway.
    TweenFieldOfView(startFieldOfView, duration);
}

VX_REGISTER_COMPONENT(CamerController, "CamerController", [](vx::FieldList<CamerController>& f) {
    f.Field("changeTime", &CamerController::changeTime).Field("bgRenderer", &CamerController::bgRenderer);
});
