#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace vx {

/// Object-to-copy map of one Instantiate, used to remap references inside the copy.
class CloneMap;
class ComponentCopier;

/// The scene: owns every live scene object, runs the lifecycle and defers destruction to the end of the
/// frame. One instance, reached through Engine::Get(); main thread only.
class Engine {
public:
    /// The one engine, made on first use; it lives until the program ends.
    static Engine& Get();

    /// New empty, active object under `parent` (nullptr: scene root); in the scene unless `parent` is a
    /// template. The engine (or the parent) owns it.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    /// Deep copy of `source` (a template or a live object) with all components, references inside the copy
    /// remapped to the copy. Creation steps of the copy run inside this call (none under a template parent).
    /// Owned by its parent, or by the engine at the root.
    SceneObject* Instantiate(const SceneObject& source, Transform* parent = nullptr);
    /// As above, with the copy's world position and rotation set before its creation steps run.
    SceneObject* Instantiate(const SceneObject& source, const glm::vec3& position, const glm::quat& rotation,
                             Transform* parent = nullptr);
    /// Deep copy that is not part of the scene (templates built from other templates); no lifecycle runs.
    /// The caller owns it. Unregistered components are left out with a warning.
    std::unique_ptr<SceneObject> CloneDetached(const SceneObject& source);
    /// Appends a detached tree as the last child of a detached object, which takes ownership.
    static void AdoptDetached(SceneObject& parent, std::unique_ptr<SceneObject> child);
    /// Destroys the object and its children at the end of the frame, or `delay` seconds of game time later.
    /// Null or dead: nothing; an object outside the scene: a warning and nothing.
    void Destroy(SceneObject* obj, float delay = 0.f);
    /// Removes a component at the end of the frame (null, dead or already going: nothing; a transform: a
    /// warning and nothing).
    void Destroy(Component* c);
    /// Destroys at once (tests and asset teardown), a detached root included; null or dead: nothing. Never
    /// call on an object whose callback (or one of whose children's) is running: a checked contract, and
    /// where it is checked the object then goes at the end of the frame instead, as with Destroy.
    void DestroyImmediate(SceneObject* obj);
    /// Keeps the root of `obj`'s tree alive across scene loads; null: nothing.
    void KeepAlive(SceneObject* obj);

    /// First object with `tag`, depth first from the roots, active and not pending destruction; or nullptr.
    SceneObject* FindWithTag(std::string_view tag) const;
    /// Appends to `out` every active object with `tag` not pending destruction, in FindWithTag's order.
    void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    /// Root object by name then "/"-path below it; the object found must be active, like a scene search.
    SceneObject* Find(std::string_view path) const;
    /// The root objects in order; owned by the engine.
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return _roots; }

    /// Loads a scene by name at the end of the frame: every object not kept alive goes, then the scene's
    /// objects are created from its asset. A later call in the same frame wins.
    void LoadScene(std::string name);
    /// Name of the scene most recently loaded.
    const std::string& SceneName() const { return _sceneName; }
    /// Function that builds a scene by name (set by the asset store).
    using SceneBuilder = std::function<void(const std::string&)>;
    /// Sets the scene builder; without one a scene load only clears the scene and logs an error.
    void SetSceneBuilder(SceneBuilder b) { _sceneBuilder = std::move(b); }
    /// Sets what copies components for Instantiate and CloneDetached (the component registry, as it is
    /// made); without one every component is left out of a copy with a warning.
    static void SetCopier(const ComponentCopier* copier) { s_copier = copier; }
    /// Applies a pending scene load now (boot, tests); an exception from the builder is logged.
    void ApplySceneLoad();
    /// Why the last scene load failed (its builder threw); empty when it succeeded.
    const std::string& SceneLoadError() const { return _sceneLoadError; }

    // Frame phases, called by the frame loop in platform/app in its fixed order.
    /// OnFirstFrame of components that became active since the last call; runs before input, before each
    /// physics step and before the frame step.
    void RunPendingStarts();
    /// OnPhysicsStep of every started active component, before each physics step.
    void PhysicsStepCallbacks();
    /// OnFrame of every started active component: the frame step.
    void FrameStep();
    /// OnLateFrame of every started active component, after animation and before rendering.
    void LateFrameStep();
    /// Deferred destruction, the last phase: removes components, then objects that are due, then applies a
    /// pending scene load.
    void ProcessDestroys();
    /// OnAppPause of every active component; called by the window when the app goes to or comes back from
    /// the background.
    void AppPause(bool paused);

    /// Destroys everything and clears all state (tests, shutdown); destruction hooks run.
    void Reset();
    /// Count of live in-scene objects.
    int ObjectCount() const { return _objectCount; }
    /// Bumped by every Destroy that marks an object as going at the end of the frame; systems compare it
    /// to notice, without a scan, that some object is about to go.
    unsigned DestroyRequests() const { return _destroyRequests; }

    /// Runs `f` as one engine callback: any exception is caught, logged with the object's path, and the
    /// caller goes on.
    template <class F>
    static void Guard(const Component* c, const char* step, F&& f) {
        [[maybe_unused]] const RunningCallback running(c);
        try {
            f();
        } catch (const std::exception& e) {
            ReportError(c, step, e.what());
        } catch (...) {
            ReportError(c, step, "unknown error");
        }
    }
    /// Whether a callback run through Guard is running for a component on `obj` or below it (checked
    /// builds; false elsewhere).
    static bool RunsCallbackIn(const SceneObject& obj);
    /// Logs an error from callback `step` of `c` (may be null) with the object's path and type.
    static void ReportError(const Component* c, const char* step, const char* what);

    /// Called for every object right before it is freed (systems drop their entries).
    using DestroyListener = std::function<void(SceneObject&)>;
    /// Adds a listener for the rest of the program (it survives Reset); returns its id.
    int AddDestroyListener(DestroyListener l);

private:
    friend class SceneObject;
    /// Marks a component's callback as running for as long as it lives: callbacks nest, so the marks form
    /// a list on the stack from the innermost (s_running) outwards. Checked builds only: a frame of the
    /// game runs thousands of callbacks, and Release keeps them at their plain cost.
#if defined(VX_CHECKED)
    struct RunningCallback {
        explicit RunningCallback(const Component* c) : component(c), outer(s_running) { s_running = this; }
        ~RunningCallback() { s_running = outer; }
        RunningCallback(const RunningCallback&) = delete;
        RunningCallback& operator=(const RunningCallback&) = delete;
        const Component* component;
        RunningCallback* outer;
    };
#else
    struct RunningCallback {
        explicit RunningCallback(const Component*) {}
        const Component* component = nullptr;
        RunningCallback* outer = nullptr;
    };
#endif
    static inline RunningCallback* s_running = nullptr;  // stays null without VX_CHECKED
    friend class Component;
    friend class Transform;
    void OnAttached(Component* c);
    void Create(Component* c);
    void ActivationChanged(SceneObject* o);
    void RefreshActive(Component* c);
    void Enlist(Component* c);
    void Delist(Component* c);
    void FreeObject(SceneObject* obj);
    void DestroyTree(SceneObject* obj);
    void MarkInScene(SceneObject* obj);
    std::unique_ptr<SceneObject> Detach(SceneObject* obj);
    static std::unique_ptr<SceneObject> CloneTree(
        const SceneObject& src, CloneMap& map, std::vector<std::pair<Component*, const Component*>>& comps);
    SceneObject* InstantiateAt(const SceneObject& source, const glm::vec3* position,
                               const glm::quat* rotation, Transform* parent);
    void RunCreations(SceneObject* obj);

    std::vector<std::unique_ptr<SceneObject>> _roots;
    std::vector<Component*> _list;  // components of in-scene objects; null slots are compacted later
    // The components of _list whose type overrides OnFrame, OnLateFrame, OnPhysicsStep, in _list's order.
    std::vector<Component*> _hookLists[3];
    bool _listHoles = false;
    void RunHook(int hook, const char* what, void (Component::*call)());
    struct PendingDestroy {
        Ref<SceneObject> obj;
        double due;  // game time
    };
    std::vector<PendingDestroy> _pendingDestroy;
    std::vector<Ref<Component>> _pendingComponentDestroy;
    std::vector<std::pair<int, DestroyListener>> _destroyListeners;
    std::vector<Ref<Component>> _startQueue;  // became active, first frame not run yet
    std::vector<std::unique_ptr<std::vector<Ref<SceneObject>>>> _treeLists;  // DestroyTree's, per level
    size_t _treeDepth = 0;
    int _objectCount = 0;
    unsigned _destroyRequests = 0;
    std::string _sceneName;
    std::string _pendingScene;
    std::string _sceneLoadError;
    SceneBuilder _sceneBuilder;
    static inline const ComponentCopier* s_copier = nullptr;
};

/// Shorthand for Engine::Get().Instantiate: the copy's creation steps run inside this call.
inline SceneObject* Instantiate(const SceneObject& src, Transform* parent = nullptr) {
    return Engine::Get().Instantiate(src, parent);
}
/// Shorthand for Engine::Get().Destroy: at the end of the frame, or `delay` seconds of game time later.
inline void Destroy(SceneObject* obj, float delay = 0.f) {
    Engine::Get().Destroy(obj, delay);
}

}  // namespace vx
