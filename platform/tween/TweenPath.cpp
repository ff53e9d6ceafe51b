/*
 * Builds the walk from the component's fields and saves or restores the object's start position,
 * in the parent's space or the world's as `local` says.
 */
#include "platform/tween/TweenPath.h"

#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

namespace vx {

Tween TweenPath::Make() {
    return Tweens::Path(GetTransform(), waypoints, duration, pathType, local, closed).SetRelative(relative);
}

bool TweenPath::CaptureStart(StartState& s) {
    Transform* t = GetTransform();
    // The saved value doesn't record its space, so RestoreStart puts the object back correctly
    // only while `local` keeps the same setting.
    s.value = glm::vec4(local ? t->LocalPosition() : t->Position(), 0.f);
    return true;
}

void TweenPath::RestoreStart(const StartState& s) {
    Transform* t = GetTransform();
    if (local)
        t->SetLocalPosition(glm::vec3(s.value));
    else
        t->SetPosition(glm::vec3(s.value));
}

VX_REGISTER_COMPONENT(TweenPath, "TweenPath", [](FieldList<TweenPath>& f) {
    f.Field("waypoints", &TweenPath::waypoints)
        .Field("pathType", &TweenPath::pathType)
        .Field("local", &TweenPath::local)
        .Field("relative", &TweenPath::relative)
        .Field("closed", &TweenPath::closed);
    TweenPlayer::CommonFields(f);
});

}  // namespace vx
