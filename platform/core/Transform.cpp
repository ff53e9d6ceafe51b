/*
 * Keeps local position, rotation and scale, and works out the world matrix on demand from the
 * chain of parents. A write stamps the transform and marks its subtree dirty; LocalToWorld later
 * rebuilds the matrix and clears the mark. Stamps let Version tell that a world pose changed
 * without building matrices, and watched transforms that become dirty are collected in s_moved
 * until ClearMoved. A pose may also be owed, so code that uses local values calls Settle first.
 * The rest moves objects within the hierarchy and searches it.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace vx {
namespace {
// fmod keeps the sign, so -30 becomes 330. Values within 1e-4 of a full turn become 0, so rounding
// noise such as 359.99995 does not read as a whole turn.
float Wrap360(float deg) {
    float d = std::fmod(deg, 360.f);
    if (d < 0) d += 360.f;
    if (d >= 360.f - 1e-4f) d = 0.f;
    return d;
}
}  // namespace

// The product applies z first, then x, then y. QuatToEuler extracts in the same YXZ order;
// changing one without the other breaks the round trip.
glm::quat EulerToQuat(const glm::vec3& deg) {
    const glm::vec3 r = glm::radians(deg);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Transform::~Transform() {
    // s_moved holds raw pointers, so a listed transform must leave it before it dies.
    if (_listed) std::erase(s_moved, this);
}

void Transform::ClearMoved() {
    // Cleaning the listed transforms keeps every watched dirty transform listed, so that a later move of
    // an ancestor, whose marking walk stops at dirty transforms, still reaches them.
    for (Transform* t : s_moved) {
        // Dropping the flag lets the next MarkSubtree list this transform again.
        t->_listed = false;
        t->LocalToWorld();
    }
    s_moved.clear();
}

void Transform::AddWatch() {
    ++_watchers;
    LocalToWorld();  // a clean transform is listed by the next move above it
}

unsigned Transform::Version() const {
    if (!_dirty) return static_cast<unsigned>(_worldStamp);
    // Owed poses up the way are written first: they are moves the version must show.
    for (const Transform* p = this; p && p->_dirty; p = p->Parent()) p->Settle();
    // Takes the highest stamp from here up to the first clean ancestor, whose _worldStamp already
    // covers everything above it. With own stamp 5, a dirty parent at 9 and a clean grandparent at
    // 7, the version is 9, the same value LocalToWorld would store.
    std::uint64_t v = _stamp;
    for (const Transform* p = Parent(); p; p = p->Parent()) {
        if (!p->_dirty) return static_cast<unsigned>(std::max(v, p->_worldStamp));
        v = std::max(v, p->_stamp);
    }
    return static_cast<unsigned>(v);
}

void Transform::MarkDirty() {
    // Descendants get no stamp of their own; they pick this one up through the maximum taken in
    // LocalToWorld and Version.
    _stamp = ++s_stamps;
    _dirty = false;  // the walk starts here whatever the state
    MarkSubtree();
}

// Takes no stamp, since the pose is not written yet. The dirty marks send LocalToWorld and Version
// down the path that calls Settle.
void Transform::MarkPoseOwed() {
    ++s_owings;
    MarkSubtree();
}

void Transform::MarkSubtree() {
    if (_dirty) return;  // its subtree is dirty and its watched transforms listed already
    _dirty = true;
    if (_watchers > 0 && !_listed) {
        _listed = true;
        s_moved.push_back(this);
    }
    for (auto& ch : Object()->_children) ch->_transform->MarkSubtree();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    Settle();  // an owed pose lands first, so that this write is the one that stays
    _lpos = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    Settle();
    _lrot = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    Settle();
    _lscale = s;
    MarkDirty();
}
glm::vec3 Transform::LocalEulerAngles() const {
    Settle();
    return QuatToEuler(_lrot);
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    SetLocalRotation(EulerToQuat(d));
}

const glm::mat4& Transform::LocalToWorld() const {
    if (_dirty) {
        Settle();
        glm::mat4 local = glm::translate(glm::mat4(1.f), _lpos) * glm::mat4_cast(_lrot) *
                          glm::scale(glm::mat4(1.f), _lscale);
        const Transform* p = Parent();
        // The parent's LocalToWorld must run before its _worldStamp is read below, because that
        // call brings the stamp up to date.
        _world = p ? p->LocalToWorld() * local : local;
        _worldStamp = p ? std::max(_stamp, p->_worldStamp) : _stamp;
        _dirty = false;
    }
    return _world;
}

glm::vec3 Transform::Position() const {
    return glm::vec3(LocalToWorld()[3]);
}

void Transform::SetPosition(const glm::vec3& p) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

// Multiplies rotations up to the root and leaves scale out, so TransformDirection keeps a vector's
// length even under scaled parents.
glm::quat Transform::Rotation() const {
    Settle();
    const Transform* p = Parent();
    return p ? p->Rotation() * _lrot : _lrot;
}

void Transform::SetRotation(const glm::quat& q) {
    const Transform* p = Parent();
    SetLocalRotation(p ? glm::inverse(p->Rotation()) * q : q);
}

glm::vec3 Transform::EulerAngles() const {
    return QuatToEuler(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& d) {
    SetRotation(EulerToQuat(d));
}

// A per-axis product that ignores rotation: under a rotated child of an unevenly scaled parent it
// only approximates the matrix's real scale.
glm::vec3 Transform::LossyScale() const {
    Settle();
    const Transform* p = Parent();
    return p ? p->LossyScale() * _lscale : _lscale;
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetRotation(q);
    SetPosition(p);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorld() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(p, 1.f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return Rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(Rotation()) * d;
}

Transform* Transform::Parent() const {
    SceneObject* p = Object() ? Object()->_parent : nullptr;
    return p ? p->_transform : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    SceneObject* self = Object();
    if (parent == Parent()) return;
    if (!self->_inScene && !self->_parent)
        throw ContentError(self->Path() + ": a detached template cannot be moved");
    // IsChildOf counts the transform itself, so this also refuses parenting an object to itself.
    if (parent && parent->IsChildOf(this))
        throw ContentError("cannot parent " + self->Path() + " under its own child");
    // The world pose is read while the old parent chain still stands; after Detach it could not be
    // recovered. Rotation also settles an owed pose, so the local fields can be written directly
    // below.
    const glm::vec3 wp = Position();
    const glm::quat wr = Rotation();
    const glm::vec3 ws = LossyScale();
    Engine& e = Engine::Get();
    std::unique_ptr<SceneObject> owned = e.Detach(self);
    if (parent) {
        self->_parent = parent->Object();
        parent->Object()->_children.push_back(std::move(owned));
    } else {
        self->_parent = nullptr;
        e._roots.push_back(std::move(owned));
    }
    // Otherwise the local values stay and the object takes its place relative to the new parent.
    if (worldPositionStays) {
        const Transform* p = Parent();
        _lpos = p ? p->InverseTransformPoint(wp) : wp;
        _lrot = p ? glm::normalize(glm::inverse(p->Rotation()) * wr) : wr;
        const glm::vec3 ps = p ? p->LossyScale() : glm::vec3(1.f);
        // World scale 6 under a parent scale of 2 gives a local 3; an axis where the parent's
        // scale is 0 keeps the world value instead of dividing by zero.
        _lscale = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // Needed even when the local values stay, because the chain above has changed for the whole
    // subtree.
    MarkDirty();
    const bool parentActive = !self->_parent || self->_parent->_activeInHierarchy;
    const bool was = self->_activeInHierarchy;
    // The new parent may be inactive, so the effective state is worked out again, and the engine
    // hears of it only for an object in the scene whose state really changed.
    self->UpdateActive(parentActive);
    if (self->_inScene && was != self->_activeInHierarchy) e.ActivationChanged(self);
}

int Transform::ChildCount() const {
    return static_cast<int>(Object()->_children.size());
}

Transform* Transform::GetChild(int i) const {
    const auto& ch = Object()->_children;
    if (i < 0 || i >= static_cast<int>(ch.size()))
        throw ContentError(Object()->Path() + ": no child at index " + std::to_string(i));
    return ch[i]->_transform;
}

Transform* Transform::Find(std::string_view path) const {
    const SceneObject* o = Object();
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "a//b" finds the same as "a/b", and an empty path returns
        // this transform.
        if (name.empty()) continue;
        const SceneObject* next = nullptr;
        // The first live child of that name is taken for good: if the rest of the path fails below
        // it, a later sibling of the same name is not tried.
        for (auto& ch : o->_children)
            if (ch->_name == name && !ch->_destroyPending) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        o = next;
    }
    return o->_transform;
}

int Transform::GetSiblingIndex() const {
    const SceneObject* self = Object();
    const auto& list = self->_parent ? self->_parent->_children : Engine::Get().Roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == self) return static_cast<int>(i);
    // Reached when a parentless object is not among the engine's roots; SetSiblingIndex then does
    // nothing.
    return -1;
}

void Transform::SetSiblingIndex(int i) {
    SceneObject* self = Object();
    auto& list = self->_parent ? self->_parent->_children : Engine::Get()._roots;
    const int from = GetSiblingIndex();
    if (from < 0) return;
    i = std::clamp(i, 0, static_cast<int>(list.size()) - 1);
    auto owned = std::move(list[from]);
    list.erase(list.begin() + from);
    // The index counts after the removal, so it is the final place: moving A to 2 in A B C D gives
    // B C A D.
    list.insert(list.begin() + i, std::move(owned));
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (t->Parent()) t = t->Parent();
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* t) const {
    for (const Transform* p = this; p; p = p->Parent())
        if (p == t) return true;
    return false;
}

// Walks the whole subtree depth first; t itself keeps its layer.
void SetDescendantLayer(Transform* t, int layer) {
    if (!t) return;
    for (int i = 0; i < t->ChildCount(); ++i) {
        Transform* c = t->GetChild(i);
        c->Object()->SetLayer(layer);
        SetDescendantLayer(c, layer);
    }
}

void DestroyChildren(Transform* t) {
    if (!t) return;
    // Going backwards keeps the remaining indices valid even if a destroyed child leaves the list
    // at once.
    for (int i = t->ChildCount() - 1; i >= 0; --i) Engine::Get().Destroy(t->GetChild(i)->Object());
}

}  // namespace vx
