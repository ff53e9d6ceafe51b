/*
 * Forwards timed calls to the timer list and applies layer changes or destruction to the objects
 * below a transform.
 */
#include "platform/core/StaticUtils.h"

#include "platform/core/Engine.h"

namespace StaticUtils {

vx::TimerHandle DelayToDo(vx::Component* host, float delayTime, std::function<void()> action, bool ignoreTimeScale) {
    return vx::Timers::Get().After(host, delayTime, std::move(action), ignoreTimeScale);
}

vx::TimerHandle DelayEndOfFrame(vx::Component* host, std::function<void()> action) {
    return vx::Timers::Get().EndOfFrame(host, std::move(action));
}

void SetChildLayer(vx::Transform* t, int layer) {
    if (!t) return;
    for (int i = 0; i < t->ChildCount(); ++i) {
        vx::Transform* c = t->GetChild(i);
        c->Object()->SetLayer(layer);
        // The recursion passes the unclamped value on, and SetLayer limits it for each object.
        SetChildLayer(c, layer);
    }
}

void ClearChild(vx::Transform* t) {
    if (!t) return;
    // Counting down keeps the remaining indexes valid whether or not Destroy shortens the child
    // list at once.
    for (int i = t->ChildCount() - 1; i >= 0; --i) vx::Engine::Get().Destroy(t->GetChild(i)->Object());
}

}  // namespace StaticUtils
