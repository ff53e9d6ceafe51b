#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Ref.h"

namespace vx {

class SceneObject;
class Transform;
class Collider;
struct Collision;

/// The per-frame hooks as bits: the engine's frame passes visit only the components whose type overrides
/// them.
enum FrameHook : uint8_t { HookFrame = 1, HookLateFrame = 2, HookPhysicsStep = 4, HookEveryFrame = 7 };

/// Behaviour attached to a scene object, which owns it; hold a Ref<Component> to keep it across frames. The
/// engine calls the hooks below on the main thread; an exception thrown from any of them ends that call only
/// (it is logged with the object's path).
class Component : public Tracked {
public:
    /// Made unattached (Object() is null) and enabled; SceneObject::AddComponent or Attach give it an owner.
    Component() = default;
    /// Run when the owning object frees it: at the end of the frame after Destroy, or with the object.
    ~Component() override = default;

    /// The owning scene object; null before the component is attached, else valid while the component lives.
    SceneObject* Object() const { return _object; }
    /// The transform of the owning object; nullptr before the component is attached.
    vx::Transform* GetTransform() const;
    /// Own enabled flag (true when made); says nothing about the object's activity.
    bool Enabled() const { return _enabled; }
    /// Enables or disables; OnEnable/OnDisable run inside this call when the object is in the scene, active
    /// in the hierarchy and this component is created.
    void SetEnabled(bool on);
    /// True from OnEnable to OnDisable: created, enabled, not being destroyed, on an active in-scene object.
    bool IsActiveAndEnabled() const;
    /// Name the type was registered under, else its C++ name without "vx::"; allocates, for logs and errors.
    std::string TypeName() const;

    /// First component T of the owning object not pending destruction; nullptr when none or unattached.
    template <class T>
    T* GetComponent() const;

    // Lifecycle hooks, in the order the engine calls them.
    /// Creation step, once: runs inside Instantiate/AddComponent on an in-scene object (or at the first
    /// activation of an inactive one). Templates outside the scene never run it.
    virtual void OnCreate() {}
    /// The component became active and enabled; runs inside the call that caused it (creation, SetActive,
    /// SetEnabled, SetParent).
    virtual void OnEnable() {}
    /// The component stopped being active and enabled (disabled, deactivated, or destroyed: before
    /// OnDestroyed).
    virtual void OnDisable() {}
    /// Once, before the first physics or frame step after the component first became active; one that goes
    /// inactive before that waits for its next activation.
    virtual void OnFirstFrame() {}
    /// Frame step, once a frame after the physics steps; Time::DeltaTime() holds the scaled frame time in s.
    virtual void OnFrame() {}
    /// Late frame step, after tweens and animation and before rendering.
    virtual void OnLateFrame() {}
    /// Runs before each physics step (every 0.02 s of game time, up to 5 a frame); DeltaTime() reads 0.02.
    virtual void OnPhysicsStep() {}
    /// Destruction hook of a created component, after OnDisable; the object and its tree still exist. Runs in
    /// the deferred-destruction phase (or inside DestroyImmediate, Reset and scene loads).
    virtual void OnDestroyed() {}
    /// App sent to (true) or back from (false) the background; active components only, started or not.
    virtual void OnAppPause(bool /*paused*/) {}

    // Contact hooks, delivered after each physics step to the components of the collider's object and of the
    // object of its rigid body.
    /// A collision began in the last physics step; `c` describes the other side, valid during the call only.
    virtual void OnCollisionBegin(const Collision& /*c*/) {}
    /// A collision ended (or one side was removed); `c` has no contact points.
    virtual void OnCollisionEnd(const Collision& /*c*/) {}
    /// This object's collider and `other` began to overlap, one of them a trigger; once per entry.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    /// The overlap with `other` ended; not reported when `other` is already gone.
    virtual void OnTriggerExit(Collider& /*other*/) {}

    /// Bumped each time the component leaves the active state; timed calls hosted by it compare it.
    unsigned ActivationEpoch() const { return _epoch; }

private:
    friend class SceneObject;
    friend class Engine;
    friend class ComponentRegistry;
    SceneObject* _object = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _activeNow = false;  // last state reported with OnEnable/OnDisable
    bool _destroyPending = false;
    unsigned _epoch = 0;
    int _listIndex = -1;  // slot in the engine's frame list, -1 when not in the scene
    // Hooks the type overrides (all of them unless its maker said, see FrameHooksOf), and the slots in the
    // engine's per-hook lists.
    uint8_t _hooks = HookEveryFrame;
    int _hookIndex[3] = {-1, -1, -1};
};

/// The per-frame hooks type T overrides; one T cannot name publicly counts as overridden.
template <class T>
constexpr uint8_t FrameHooksOf() {
    uint8_t h = 0;
    if constexpr (requires { &T::OnFrame; }) {
        if (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) h |= HookFrame;
    } else {
        h |= HookFrame;
    }
    if constexpr (requires { &T::OnLateFrame; }) {
        if (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) h |= HookLateFrame;
    } else {
        h |= HookLateFrame;
    }
    if constexpr (requires { &T::OnPhysicsStep; }) {
        if (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) h |= HookPhysicsStep;
    } else {
        h |= HookPhysicsStep;
    }
    return h;
}

}  // namespace vx
