#pragma once
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace vx {

class SceneObject;
class Transform;
class Collider;
struct Collision;

/// Behaviour attached to a scene object. The engine calls the hooks below on the main thread; an exception
/// thrown from any of them ends that call only (it is logged with the object's path).
class Component : public Tracked {
public:
    Component() = default;
    ~Component() override = default;

    /// The scene object this component is attached to; valid while the component lives.
    SceneObject* Object() const { return _object; }
    /// The transform of the owning object.
    vx::Transform* GetTransform() const;
    /// Own enabled flag.
    bool Enabled() const { return _enabled; }
    /// Enables or disables; OnEnable/OnDisable run when the object is active in the hierarchy.
    void SetEnabled(bool on);
    /// Enabled and on an object that is active in the hierarchy (and created).
    bool IsActiveAndEnabled() const;
    /// Name of the component's type as registered (or the C++ name).
    std::string TypeName() const;

    template <class T>
    T* GetComponent() const;

    // Lifecycle hooks, in the order the engine calls them.
    /// Creation step: runs inside Instantiate/AddComponent (or at first activation of an inactive object).
    virtual void OnCreate() {}
    /// The component became active and enabled.
    virtual void OnEnable() {}
    /// The component stopped being active and enabled.
    virtual void OnDisable() {}
    /// Runs once before the component's first frame step.
    virtual void OnFirstFrame() {}
    /// Frame step; Time::DeltaTime() holds the scaled frame time.
    virtual void OnFrame() {}
    /// Late frame step, after tweens and animation.
    virtual void OnLateFrame() {}
    /// Runs before each 0.02 s physics step.
    virtual void OnPhysicsStep() {}
    /// Destruction hook; the object still exists while it runs.
    virtual void OnDestroyed() {}
    /// App sent to (true) or back from (false) the background.
    virtual void OnAppPause(bool /*paused*/) {}

    // Contact hooks, delivered after the physics step.
    virtual void OnCollisionBegin(const Collision& /*c*/) {}
    virtual void OnCollisionEnd(const Collision& /*c*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    /// Bumped each time the component leaves the active state; timed calls hosted by it compare it.
    unsigned ActivationEpoch() const { return _epoch; }

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* _object = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _activeNow = false;  // last state reported with OnEnable/OnDisable
    bool _destroyPending = false;
    unsigned _epoch = 0;
    int _listIndex = -1;  // slot in the engine's frame list, -1 when not in the scene
};

}  // namespace vx
