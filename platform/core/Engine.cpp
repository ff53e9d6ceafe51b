/*
 * Holds the scene tree and drives the life of its objects and components. A new object, empty or
 * cloned from a template, is linked under a parent or the root list and enlisted for the frame
 * passes; its components then go through creation, enabling and, in RunPendingStarts, their first
 * frame. Destruction is normally queued: ProcessDestroys runs the hooks, frees what is due, closes
 * the list holes left by Delist and applies a requested scene load last. Hooks may create or
 * destroy objects in the middle of a walk, so walks that call them go by index or through Refs.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <set>

#include "platform/core/CloneMap.h"
#include "platform/core/ComponentCopier.h"
#include "platform/core/ContentError.h"
#include "platform/core/Contract.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace vx {

Engine& Engine::Get() {
    VX_ASSERT(OnMainThread());
    static Engine e;
    return e;
}

void Engine::ReportError(const Component* c, const char* step, const char* what) {
    if (c && c->Object())
        Log::Error("{} ({}) {}: {}", c->Object()->Path(), c->TypeName(), step, what);
    else
        Log::Error("{}: {}", step, what);
}

// Ids count up from 1: the first listener gets 1, the next 2. DestroyTree calls the listeners in
// the order they were added.
int Engine::AddDestroyListener(DestroyListener l) {
    static int next = 1;
    _destroyListeners.emplace_back(next, std::move(l));
    return next++;
}

SceneObject* Engine::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<SceneObject>(std::move(name));
    SceneObject* o = owned.get();
    if (parent) {
        o->_parent = parent->Object();
        parent->Object()->_children.push_back(std::move(owned));
        // A root keeps the activity it was made with; a child has to take its parent's into
        // account at once.
        o->UpdateActive(o->_parent->_activeInHierarchy);
    } else {
        _roots.push_back(std::move(owned));
    }
    // Under a parent outside the scene the new object stays outside too: not counted, not
    // enlisted, no hooks.
    if (!parent || parent->Object()->_inScene) MarkInScene(o);
    return o;
}

// Builds the copy depth first without running hooks. Component fields are not copied here: `comps`
// collects the (copy, source) pairs, and the caller copies fields once `map` knows the whole tree,
// so a reference to an object cloned later is remapped as well.
std::unique_ptr<SceneObject> Engine::CloneTree(const SceneObject& src, CloneMap& map,
                                               std::vector<std::pair<Component*, const Component*>>& comps) {
    auto o = std::make_unique<SceneObject>(src._name);
    o->_tag = src._tag;
    o->_layer = src._layer;
    o->_activeSelf = src._activeSelf;
    const Transform* st = src._transform;
    Transform* t = o->_transform;
    st->Settle();
    t->_lpos = st->_lpos;
    t->_lrot = st->_lrot;
    t->_lscale = st->_lscale;
    map.Add(&src, o.get());
    map.Add(st, t);
    // Starts at 1 because the new object already has its own transform, whose pose was copied
    // above.
    for (size_t i = 1; i < src._components.size(); ++i) {
        const Component* sc = src._components[i].get();
        if (sc->_destroyPending) continue;
        std::unique_ptr<Component> c = s_copier ? s_copier->Clone(*sc) : nullptr;
        if (!c) {
            Log::Warn("{}: component {} is not registered and was not copied", src.Path(), sc->TypeName());
            continue;
        }
        // Set as a plain field, not through SetEnabled: no hook is due while the copy is outside
        // the scene.
        c->_enabled = sc->_enabled;
        map.Add(sc, c.get());
        // The raw pointer stays good after the move below, which hands over ownership but leaves
        // the component where it is.
        comps.emplace_back(c.get(), sc);
        o->Attach(std::move(c));
    }
    for (auto& ch : src._children) {
        if (ch->_destroyPending) continue;
        std::unique_ptr<SceneObject> cc = CloneTree(*ch, map, comps);
        cc->_parent = o.get();
        o->_children.push_back(std::move(cc));
    }
    return o;
}

// The caller owns the result. It is not marked as in the scene and gets no creation steps; its
// activity is worked out as if it stood under an active parent.
std::unique_ptr<SceneObject> Engine::CloneDetached(const SceneObject& source) {
    CloneMap map;
    std::vector<std::pair<Component*, const Component*>> comps;
    std::unique_ptr<SceneObject> copy = CloneTree(source, map, comps);
    if (s_copier)
        for (auto& [dst, src] : comps) s_copier->CopyFields(*dst, *src, map);
    copy->UpdateActive(true);
    return copy;
}

void Engine::AdoptDetached(SceneObject& parent, std::unique_ptr<SceneObject> child) {
    VX_ASSERT(!parent._inScene && !child->_inScene);
    child->_parent = &parent;
    // The child's activity was settled without this parent: a copy from CloneDetached counts as
    // active until it joins an inactive parent here.
    child->UpdateActive(parent._activeInHierarchy);
    child->_transform->MarkDirty();
    parent._children.push_back(std::move(child));
}

SceneObject* Engine::Instantiate(const SceneObject& source, Transform* parent) {
    return InstantiateAt(source, nullptr, nullptr, parent);
}

SceneObject* Engine::Instantiate(const SceneObject& source, const glm::vec3& position,
                                 const glm::quat& rotation, Transform* parent) {
    return InstantiateAt(source, &position, &rotation, parent);
}

// A null `position` or `rotation` keeps the source's local value. The order matters: fields are
// copied and the tree is linked first, then pose and activity are settled, and only then do hooks
// run.
SceneObject* Engine::InstantiateAt(const SceneObject& source, const glm::vec3* position,
                                   const glm::quat* rotation, Transform* parent) {
    CloneMap map;
    std::vector<std::pair<Component*, const Component*>> comps;
    std::unique_ptr<SceneObject> copy = CloneTree(source, map, comps);
    if (s_copier)
        for (auto& [dst, src] : comps) s_copier->CopyFields(*dst, *src, map);
    SceneObject* o = copy.get();
    if (parent) {
        o->_parent = parent->Object();
        parent->Object()->_children.push_back(std::move(copy));
    } else {
        _roots.push_back(std::move(copy));
    }
    o->_transform->MarkDirty();
    // The pose is applied before the creation steps run, as they may read it.
    if (position) o->_transform->SetPosition(*position);
    if (rotation) o->_transform->SetRotation(*rotation);
    o->UpdateActive(!o->_parent || o->_parent->_activeInHierarchy);
    // A copy placed under a template outside the scene just becomes part of that template.
    if (!o->_parent || o->_parent->_inScene) {
        // The whole tree is marked before the first creation step, because RefreshActive enables
        // nothing on an object that is not in the scene.
        MarkInScene(o);
        RunCreations(o);
    }
    return o;
}

void Engine::MarkInScene(SceneObject* obj) {
    // An object already in the scene ends the descent, so it is neither counted nor enlisted
    // twice.
    if (obj->_inScene) return;
    obj->_inScene = true;
    ++_objectCount;
    for (size_t i = 1; i < obj->_components.size(); ++i) Enlist(obj->_components[i].get());
    for (auto& ch : obj->_children) MarkInScene(ch.get());
}

// Creates and enables one component before going on to the next, and finishes an object before its
// children. The Ref tells when a hook has destroyed the object, which ends the walk.
void Engine::RunCreations(SceneObject* obj) {
    Ref<SceneObject> guard(obj);
    if (!obj->_activeInHierarchy) return;  // inactive objects are created when first activated
    // Index loop: a creation step may add components to its own object.
    for (size_t i = 1; guard && i < obj->_components.size(); ++i) {
        Component* c = obj->_components[i].get();
        // A component added by an earlier creation step has already been created through
        // OnAttached and is not created again.
        if (!c->_created) Create(c);
        if (guard) RefreshActive(c);
    }
    if (!guard) return;
    for (size_t i = 0; guard && i < obj->_children.size(); ++i) RunCreations(obj->_children[i].get());
}

void Engine::OnAttached(Component* c) {
    Enlist(c);
    // On an inactive object the creation step waits for ActivationChanged.
    if (!c->_object->_activeInHierarchy) return;
    Create(c);
    RefreshActive(c);
}

void Engine::Create(Component* c) {
    // Set before the hook, so that an activation change made inside OnCreate does not create the
    // component a second time.
    c->_created = true;
    Guard(c, "creation step", [c] { c->OnCreate(); });
}

// The one place that weighs all conditions for being active. It compares them with the last
// reported state, so repeated calls without a change run no hook.
void Engine::RefreshActive(Component* c) {
    if (!c || !c->IsAlive()) return;
    SceneObject* o = c->_object;
    const bool should =
        c->_created && c->_enabled && o->_activeInHierarchy && !c->_destroyPending && o->_inScene;
    if (should == c->_activeNow) return;
    // Stored before the hook, so a nested call from inside OnEnable or OnDisable compares with the
    // new state.
    c->_activeNow = should;
    if (should) {
        // A component switched off and on again before its first frame is queued twice;
        // RunPendingStarts skips the second entry because `_started` is set by then.
        if (!c->_started) _startQueue.emplace_back(c);
        Guard(c, "enable", [c] { c->OnEnable(); });
    } else {
        // Bumped before OnDisable, so the hook already sees the new epoch.
        ++c->_epoch;
        Guard(c, "disable", [c] { c->OnDisable(); });
    }
}

// Parents go before their children. Components that were never created, because the object was
// inactive until now, get their creation step here, before OnEnable.
void Engine::ActivationChanged(SceneObject* o) {
    Ref<SceneObject> guard(o);
    for (size_t i = 1; guard && i < o->_components.size(); ++i) {
        Component* c = o->_components[i].get();
        if (o->_activeInHierarchy && !c->_created) Create(c);
        if (guard) RefreshActive(c);
    }
    for (size_t i = 0; guard && i < o->_children.size(); ++i) ActivationChanged(o->_children[i].get());
}

void Engine::Enlist(Component* c) {
    if (c->_listIndex >= 0) return;
    c->_listIndex = static_cast<int>(_list.size());
    _list.push_back(c);
    // List h serves the hook with bit 1 << h. With `_hooks` 5 (bits 1 and 4) the component joins
    // lists 0 and 2, and `_hookIndex[1]` stays -1.
    for (int h = 0; h < 3; ++h) {
        if (!(c->_hooks & (1 << h))) continue;
        c->_hookIndex[h] = static_cast<int>(_hookLists[h].size());
        _hookLists[h].push_back(c);
    }
}

void Engine::Delist(Component* c) {
    if (c->_listIndex < 0) return;
    // The slot is nulled, not erased: a pass may be walking the list, and the other components'
    // stored indices must stay right. ProcessDestroys closes the gaps later.
    _list[c->_listIndex] = nullptr;
    c->_listIndex = -1;
    for (int h = 0; h < 3; ++h) {
        if (c->_hookIndex[h] < 0) continue;
        _hookLists[h][c->_hookIndex[h]] = nullptr;
        c->_hookIndex[h] = -1;
    }
    _listHoles = true;
}

void Engine::Destroy(SceneObject* obj, float delay) {
    if (!obj || !obj->IsAlive()) return;
    if (!obj->_inScene) {
        Log::Warn("{}: destroying an object that is not in the scene", obj->Path());
        return;
    }
    // Only a request due now marks the object as pending; with a delay it can still be found by
    // tag or path until its time comes.
    if (delay <= 0) {
        obj->_destroyPending = true;
        ++_destroyRequests;
    }
    // A negative delay counts as 0. At game time 10 a delay of 2 gives due time 12. Asking twice
    // is harmless, as the second entry's Ref is empty once the object is gone.
    _pendingDestroy.push_back({Ref<SceneObject>(obj), Time::GameTime() + std::max(0.f, delay)});
}

void Engine::Destroy(Component* c) {
    if (!c || !c->IsAlive() || c->_destroyPending) return;
    if (dynamic_cast<Transform*>(c)) {
        Log::Warn("{}: a transform cannot be removed", c->Object()->Path());
        return;
    }
    // Makes further requests for the same component return early. OnDisable is not called here; it
    // comes from ProcessDestroys, unless RefreshActive gets to the component first.
    c->_destroyPending = true;
    _pendingComponentDestroy.push_back(Ref<Component>(c));
}

void Engine::DestroyImmediate(SceneObject* obj) {
    if (!obj || !obj->IsAlive()) return;
    // The running callback would go on inside a freed object.
    VX_ASSERT(!RunsCallbackIn(*obj));
    if (RunsCallbackIn(*obj)) {
        // Falls back to the queued path, so the object outlives the callback that is running in
        // it.
        Destroy(obj);
        return;
    }
    if (!obj->_inScene && !obj->_parent) {
        delete obj;  // a detached tree (never in the scene) is owned by whoever made it
        return;
    }
    // Also taken for a child inside a detached tree; DestroyTree skips the hooks there, as the
    // objects are not in the scene.
    DestroyTree(obj);
}

// Follows the chain of nested callbacks outwards and climbs from each host to its root. While a
// callback runs on A/B/C, the answer is true for A, B and C, but false for a sibling of C.
bool Engine::RunsCallbackIn(const SceneObject& obj) {
    for (const RunningCallback* r = s_running; r; r = r->outer) {
        if (!r->component) continue;
        for (const SceneObject* o = r->component->Object(); o; o = o->Parent())
            if (o == &obj) return true;
    }
    return false;
}

// The flag goes on the root, since ApplySceneLoad looks at roots only; the whole tree around `obj`
// is therefore kept.
void Engine::KeepAlive(SceneObject* obj) {
    if (!obj) return;
    while (obj->_parent) obj = obj->_parent;
    obj->_keepAlive = true;
}

namespace {
// Lists parents before children, as Refs because a hook may free an object further down the list.
void CollectTree(SceneObject* o, std::vector<Ref<SceneObject>>& out) {
    out.emplace_back(o);
    for (auto& ch : o->Children()) CollectTree(ch.get(), out);
}
}  // namespace

// Works in two rounds: first all hooks, then unlisting and marking dead, and last the memory.
// Hooks can thus still reach every part of the tree that they have not destroyed themselves.
void Engine::DestroyTree(SceneObject* obj) {
    Ref<SceneObject> guard(obj);
    // One list per nesting level (a hook may destroy another tree at once), kept with its capacity.
    if (_treeLists.size() <= _treeDepth)
        _treeLists.push_back(std::make_unique<std::vector<Ref<SceneObject>>>());
    // Each list sits behind its own pointer, so this reference survives when a nested call makes
    // `_treeLists` grow.
    std::vector<Ref<SceneObject>>& refs = *_treeLists[_treeDepth];
    // Gives the level back on every way out, including the early return and an exception.
    struct Level {
        std::vector<Ref<SceneObject>>& refs;
        size_t& depth;
        ~Level() {
            refs.clear();
            --depth;
        }
    } level{refs, ++_treeDepth};
    CollectTree(obj, refs);
    // Hooks first, while every object of the tree still exists.
    for (auto& r : refs) {
        SceneObject* o = r.Get();
        if (!o || !o->_inScene) continue;
        for (size_t i = 1; r && i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            Ref<Component> cr(c);
            if (c->_activeNow) {
                // Cleared directly rather than through RefreshActive, which would still find the
                // component enabled on an active object and change nothing.
                c->_activeNow = false;
                ++c->_epoch;
                Guard(c, "disable", [c] { c->OnDisable(); });
            }
            if (cr && c->_created && !c->_destroyPending) {
                // Set before the hook, so a nested teardown of the same object does not run
                // OnDestroyed again.
                c->_destroyPending = true;
                Guard(c, "destruction hook", [c] { c->OnDestroyed(); });
            }
        }
    }
    if (!guard) return;  // a hook destroyed it at once
    for (auto& r : refs) {
        SceneObject* o = r.Get();
        if (!o) continue;
        // Listeners run while this object's components and children still exist, before it is
        // marked dead.
        for (auto& [id, l] : _destroyListeners) l(*o);
        for (size_t i = 1; i < o->_components.size(); ++i) Delist(o->_components[i].get());
        if (o->_inScene) --_objectCount;
        o->_inScene = false;
        // Marks the whole tree dead before any of it is freed, so no destructor meets a neighbour
        // that still claims to be alive.
        for (auto& c : o->_components) c->MarkDead();
        o->MarkDead();
    }
    std::unique_ptr<SceneObject> owned = Detach(obj);
    owned.reset();
}

std::unique_ptr<SceneObject> Engine::Detach(SceneObject* obj) {
    auto& list = obj->_parent ? obj->_parent->_children : _roots;
    // From the back: teardown goes last-first and the newest objects (effects) die soonest, so the search
    // and the erase stay short instead of walking a long list once per object.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->get() == obj) {
            std::unique_ptr<SceneObject> owned = std::move(*it);
            // base() of a reverse iterator points one past its element, hence the step by one. For
            // the last of three objects base() is position 3, and after the step it is 2, the
            // object's own slot.
            list.erase(std::next(it).base());
            obj->_parent = nullptr;
            return owned;
        }
    }
    // Reached when the object is in neither list, such as the top of a detached tree.
    throw ContentError(obj->Path() + ": object is not part of the scene");
}

// Depth first, parents before children. Roots and children are pushed in reverse so that they come
// off the stack in list order: with roots A (child A1) and B, the visits are A, A1, B.
SceneObject* Engine::FindWithTag(std::string_view tag) const {
    std::vector<const SceneObject*> stack;
    for (auto it = _roots.rbegin(); it != _roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        // Skips the whole subtree as well, because the children are pushed only further down.
        if (!o->_activeInHierarchy || o->_destroyPending) continue;
        if (o->_tag == tag) return const_cast<SceneObject*>(o);
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

// Same walk and order as FindWithTag. Matches are appended, and what `out` already held stays.
void Engine::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    std::vector<const SceneObject*> stack;
    for (auto it = _roots.rbegin(); it != _roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->_activeInHierarchy || o->_destroyPending) continue;
        if (o->_tag == tag) out.push_back(const_cast<SceneObject*>(o));
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(it->get());
    }
}

// "/UI/Panel/Title" looks for a root named UI and then for "Panel/Title" below it. When several
// roots share the name, the search goes on until one leads to an active object.
SceneObject* Engine::Find(std::string_view path) const {
    if (path.starts_with('/')) path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (auto& r : _roots) {
        if (r->_name != rootName || r->_destroyPending) continue;
        Transform* t =
            slash == std::string_view::npos ? r->_transform : r->_transform->Find(path.substr(slash + 1));
        if (t && t->Object()->_activeInHierarchy) return t->Object();
    }
    return nullptr;
}

// Only notes the request for the next ApplySceneLoad. A later call replaces an earlier one, and an
// empty name cancels it.
void Engine::LoadScene(std::string name) {
    _pendingScene = std::move(name);
}

void Engine::ApplySceneLoad() {
    if (_pendingScene.empty()) return;
    std::string name = std::move(_pendingScene);
    // Cleared explicitly, as a moved-from string need not be empty. Doing it before any hook or
    // the builder runs keeps a LoadScene call made by them for the next pass.
    _pendingScene.clear();
    for (size_t i = _roots.size(); i-- > 0;) {
        // The index is checked again because hooks may have removed further roots in the meantime.
        if (i < _roots.size() && !_roots[i]->_keepAlive) DestroyTree(_roots[i].get());
    }
    _sceneName = name;
    _sceneLoadError.clear();
    Trace::Emit("scene", {{"name", name}});
    if (!_sceneBuilder) {
        _sceneLoadError = "no scene builder";
        Log::Error("no scene builder: cannot load scene {}", name);
        return;
    }
    try {
        _sceneBuilder(name);
    } catch (const std::exception& e) {
        // The scene name stays set after a failure, and nothing here removes what the builder had
        // already made.
        _sceneLoadError = e.what();
        Log::Error("scene {}: {}", name, e.what());
    }
}

void Engine::RunPendingStarts() {
    if (_startQueue.empty()) return;
    // In the order they became active; components queued while this runs are started too.
    for (size_t i = 0; i < _startQueue.size(); ++i) {
        Component* c = _startQueue[i].Get();
        // Passes over duplicates, destroyed components and those that went inactive after being
        // queued.
        if (!c || c->_started || !c->_activeNow) continue;
        c->_started = true;
        Guard(c, "first frame", [c] { c->OnFirstFrame(); });
    }
    // Components that went inactive before their first frame wait for their next activation.
    _startQueue.clear();
}

// Reads the list by index each time, since a hook that enlists components can make it reallocate.
// A component that became active after RunPendingStarts is passed over until it has had its first
// frame.
void Engine::RunHook(int hook, const char* what, void (Component::*call)()) {
    // Components enlisted during the pass wait for the next one; delisted ones read as null.
    const std::vector<Component*>& list = _hookLists[hook];
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->_activeNow && c->_started) Guard(c, what, [c, call] { (c->*call)(); });
    }
}

void Engine::PhysicsStepCallbacks() {
    // The number is the bit position in FrameHook: 0 frame, 1 late frame, 2 physics step.
    RunHook(2, "physics step", &Component::OnPhysicsStep);
}

void Engine::FrameStep() {
    RunHook(0, "frame step", &Component::OnFrame);
}

void Engine::LateFrameStep() {
    RunHook(1, "late frame step", &Component::OnLateFrame);
}

void Engine::AppPause(bool paused) {
    // Uses the full list, since the per-hook lists hold only the types that override a frame hook.
    const size_t n = _list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _list[i];
        if (c && c->_activeNow) Guard(c, "app pause", [c, paused] { c->OnAppPause(paused); });
    }
}

// The order is single components, objects that are due, list gaps, scene load. It must not run
// while RunHook or AppPause walks a list, because slots move here.
void Engine::ProcessDestroys() {
    // The size is read on each round, so components that a hook asks to destroy go in the same
    // pass.
    for (size_t i = 0; i < _pendingComponentDestroy.size(); ++i) {
        Component* c = _pendingComponentDestroy[i].Get();
        if (!c) continue;
        SceneObject* o = c->_object;
        if (c->_activeNow) {
            c->_activeNow = false;
            ++c->_epoch;
            Guard(c, "disable", [c] { c->OnDisable(); });
        }
        if (c->_created && c->IsAlive()) Guard(c, "destruction hook", [c] { c->OnDestroyed(); });
        if (!c->IsAlive() || !_pendingComponentDestroy[i]) continue;
        Delist(c);
        auto& comps = o->_components;
        for (auto it = comps.begin(); it != comps.end(); ++it)
            if (it->get() == c) {
                // Moved out first, so the destructor runs only after the list has been closed up.
                std::unique_ptr<Component> gone = std::move(*it);
                comps.erase(it);
                break;
            }
    }
    _pendingComponentDestroy.clear();

    const double now = Time::GameTime();
    // Destruction hooks may ask for more; those due now go in the same pass.
    for (size_t i = 0; i < _pendingDestroy.size();) {
        PendingDestroy& p = _pendingDestroy[i];
        if (!p.obj) {
            _pendingDestroy.erase(_pendingDestroy.begin() + static_cast<long>(i));
            continue;
        }
        // The small margin lets a request due exactly now pass despite rounding.
        if (p.due > now + 1e-9) {
            ++i;
            continue;
        }
        // Copied and erased before the hooks run: they may queue more requests and reallocate the
        // vector, which would leave `p` dangling. The index stays put, as the next entry has moved
        // into this slot.
        Ref<SceneObject> r = p.obj;
        _pendingDestroy.erase(_pendingDestroy.begin() + static_cast<long>(i));
        if (r) DestroyTree(r.Get());
    }

    if (_listHoles) {
        size_t w = 0;
        for (size_t r = 0; r < _list.size(); ++r) {
            Component* c = _list[r];
            if (!c) continue;
            // Survivors keep their order and learn their new slot: A, null, B becomes A at 0 and B
            // at 1.
            c->_listIndex = static_cast<int>(w);
            _list[w++] = c;
        }
        _list.resize(w);
        for (int h = 0; h < 3; ++h) {
            std::vector<Component*>& list = _hookLists[h];
            size_t k = 0;
            for (size_t r = 0; r < list.size(); ++r) {
                Component* c = list[r];
                if (!c) continue;
                c->_hookIndex[h] = static_cast<int>(k);
                list[k++] = c;
            }
            list.resize(k);
        }
        _listHoles = false;
    }
    // Comes after the gaps are closed, so holes left by tearing down the old scene stay until the
    // next call.
    ApplySceneLoad();
}

// Destroys every root, those marked by KeepAlive too, and repeats until none is left, as hooks may
// make new ones. Delayed destroys and a requested scene load are dropped; destroy listeners stay.
void Engine::Reset() {
    while (!_roots.empty()) DestroyTree(_roots.back().get());
    _list.clear();
    for (auto& list : _hookLists) list.clear();
    _listHoles = false;
    _pendingDestroy.clear();
    _pendingComponentDestroy.clear();
    _startQueue.clear();
    _objectCount = 0;
    _sceneName.clear();
    _pendingScene.clear();
    _sceneLoadError.clear();
}

}  // namespace vx
