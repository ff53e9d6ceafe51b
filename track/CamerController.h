#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/tween/Tween.h"

namespace vx {
class CameraBlender;
class MeshRenderer;
class VirtualCamera;
}  // namespace vx
class Protagonist;

/// The race camera rig: an overview virtual camera (element 0) that frames the stage on the home screen
/// and a follow camera (element 1) that chases the player's racer, shown through the blender on the main
/// camera. Switches to the follow camera a moment after the race starts and cuts back when the stage
/// goes, widens the view while the player is sped up, and colours the sky backdrop. One in the game scene.
class CamerController : public vx::Component {
public:
    /// The live controller, set when it is created.
    static inline vx::Ref<CamerController> inst;

    /// Virtual cameras on this object and its active descendants at creation, in hierarchy order.
    std::vector<vx::Ref<vx::VirtualCamera>> virtualCameras;
    /// The blender on the main camera, taken at creation (looked up again when it was missing).
    vx::Ref<vx::CameraBlender> blender;
    /// The racer the camera was last set to.
    vx::Ref<Protagonist> protagonist;
    /// Editor field: seconds of game time between SetPlayer and the switch to the follow camera.
    float changeTime = 1.f;
    /// Editor field: the sky backdrop's renderer, may be none.
    vx::Ref<vx::MeshRenderer> bgRenderer;
    /// The backdrop's colours, filled from its renderer's block at creation.
    vx::MaterialPropertyBlock mpb;
    /// The overview camera's world pose at creation.
    glm::vec3 startPos{0.f};
    glm::quat startRot{1.f, 0.f, 0.f, 0.f};
    /// The follow camera's field of view at creation, degrees.
    float startFieldOfView = 60.f;

    /// Race start (by the stage): the overview turns to `p`, the follow camera follows it and becomes
    /// live `changeTime` seconds of game time later, blending linearly.
    void SetPlayer(Protagonist* p);
    /// Stage torn down: back to the overview camera at its first pose, at once.
    void RestCamera();
    /// Sky gradient of the level (top, the fog colour, bottom) into the backdrop's property block.
    void SetBgMat(const glm::vec4& up, const glm::vec4& mid, const glm::vec4& dowm);
    /// The player entered a speed-up ring: the follow camera's view widens over `duration` real seconds.
    void StartSpeedUp(float duration);
    /// The player's speed-up ended: the view narrows back over `duration` real seconds.
    void EndSpeedUp(float duration);

    /// The overview camera (element 0), or null.
    vx::VirtualCamera* Overview() const;
    /// The follow camera (element 1), or null.
    vx::VirtualCamera* Follow() const;
    /// True while the switch to the follow camera waits.
    bool SwitchPending() const { return _switch.Pending(); }

    void OnCreate() override;

private:
    vx::CameraBlender* Blender();
    void TweenFieldOfView(float target, float duration);
    vx::TimerHandle _switch;
    vx::Tween _fovTween;
};
