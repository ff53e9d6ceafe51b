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

/// The scene: owns every live scene object, runs the lifecycle and defers destruction to the end of the
/// frame. One instance, reached through Engine::Get(); main thread only.
class CloneMap;

class Engine {
public:
    static Engine& Get();

    /// New empty object under `parent` (nullptr: scene root).
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    /// Deep copy of `source` (a template or a live object) with all components, references inside the copy
    /// remapped to the copy. Creation steps of the copy run inside this call.
    SceneObject* Instantiate(const SceneObject& source, Transform* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& source, const glm::vec3& position, const glm::quat& rotation,
                             Transform* parent = nullptr);
    /// Deep copy that is not part of the scene (templates built from other templates); no lifecycle runs.
    std::unique_ptr<SceneObject> CloneDetached(const SceneObject& source);
    /// Appends a detached tree as the last child of a detached object.
    static void AdoptDetached(SceneObject& parent, std::unique_ptr<SceneObject> child);
    /// Destroys the object and its children at the end of the frame, or `delay` seconds of game time later.
    void Destroy(SceneObject* obj, float delay = 0.f);
    /// Removes a component at the end of the frame.
    void Destroy(Component* c);
    /// Destroys at once (tests and asset teardown); never call on an object whose callback is running.
    void DestroyImmediate(SceneObject* obj);
    /// Keeps a root object alive across scene loads.
    void KeepAlive(SceneObject* obj);

    /// First active object with `tag`, or nullptr.
    SceneObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    /// Root object by name then "/"-path below it; active objects only, like a scene search.
    SceneObject* Find(std::string_view path) const;
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return _roots; }

    /// Loads a scene by name at the end of the frame: every object not kept alive goes, then the scene's
    /// objects are created from its asset.
    void LoadScene(std::string name);
    /// Name of the scene most recently loaded.
    const std::string& SceneName() const { return _sceneName; }
    /// Function that builds a scene by name (set by the asset store).
    using SceneBuilder = std::function<void(const std::string&)>;
    void SetSceneBuilder(SceneBuilder b) { _sceneBuilder = std::move(b); }
    /// Applies a pending scene load now (boot, tests).
    void ApplySceneLoad();

    // Frame phases, called by the frame loop in platform/app in its fixed order.
    void RunPendingStarts();
    void PhysicsStepCallbacks();
    void FrameStep();
    void LateFrameStep();
    void ProcessDestroys();
    void AppPause(bool paused);

    /// Destroys everything and clears all state (tests, shutdown).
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
        try {
            f();
        } catch (const std::exception& e) {
            ReportError(c, step, e.what());
        } catch (...) {
            ReportError(c, step, "unknown error");
        }
    }
    static void ReportError(const Component* c, const char* step, const char* what);

    /// Called for every object right before it is freed (systems drop their entries).
    using DestroyListener = std::function<void(SceneObject&)>;
    int AddDestroyListener(DestroyListener l);

private:
    friend class SceneObject;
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
    static std::unique_ptr<SceneObject> CloneTree(const SceneObject& src, CloneMap& map,
                                                  std::vector<std::pair<Component*, const Component*>>& comps);
    SceneObject* InstantiateAt(const SceneObject& source, const glm::vec3* position, const glm::quat* rotation,
                               Transform* parent);
    void RunCreations(SceneObject* obj);

    std::vector<std::unique_ptr<SceneObject>> _roots;
    std::vector<Component*> _list;  // components of in-scene objects; null slots are compacted later
    bool _listHoles = false;
    struct PendingDestroy {
        Ref<SceneObject> obj;
        double due;  // game time
    };
    std::vector<PendingDestroy> _pendingDestroy;
    std::vector<Ref<Component>> _pendingComponentDestroy;
    std::vector<std::pair<int, DestroyListener>> _destroyListeners;
    std::vector<Ref<Component>> _startQueue;  // became active, first frame not run yet
    int _objectCount = 0;
    unsigned _destroyRequests = 0;
    std::string _sceneName;
    std::string _pendingScene;
    SceneBuilder _sceneBuilder;
};

/// Shorthands for game code.
inline SceneObject* Instantiate(const SceneObject& src, Transform* parent = nullptr) {
    return Engine::Get().Instantiate(src, parent);
}
inline void Destroy(SceneObject* obj, float delay = 0.f) { Engine::Get().Destroy(obj, delay); }

}  // namespace vx
