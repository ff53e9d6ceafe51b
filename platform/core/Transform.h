#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace vx {

/// Position, rotation and scale of a scene object and its place in the hierarchy. Every scene object has
/// exactly one, created with it. Rotations are quaternions; Euler angles are degrees applied z, then x,
/// then y.
class Transform : public Component {
public:
    glm::vec3 LocalPosition() const { return _lpos; }
    void SetLocalPosition(const glm::vec3& p);
    glm::quat LocalRotation() const { return _lrot; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 LocalScale() const { return _lscale; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    /// World position.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    /// World rotation.
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    /// Product of the scales up the hierarchy (ignores shear).
    glm::vec3 LossyScale() const;
    /// Sets world position and rotation in one go.
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    /// Rotates a direction (scale ignored).
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 Forward() const { return TransformDirection({0, 0, 1}); }
    glm::vec3 Up() const { return TransformDirection({0, 1, 0}); }
    glm::vec3 Right() const { return TransformDirection({1, 0, 0}); }

    /// Parent transform, or nullptr for a root.
    Transform* Parent() const;
    /// Moves under `parent` (nullptr: scene root). Keeps the world pose when `worldPositionStays`.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    /// The i-th child; throws ContentError when out of range.
    Transform* GetChild(int i) const;
    /// Descendant by "/"-separated path of names ("" is this transform); nullptr when absent. Finds
    /// inactive objects too.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    Transform* Root() const;
    bool IsChildOf(const Transform* t) const;

    /// Bumped on every change of this transform's world pose (own or an ancestor's).
    unsigned Version() const { return _version; }

    /// Counts a system's interest in this transform's moves: while above zero, every change of the world
    /// pose lists the transform (once) in Moved(). The physics world watches its static colliders so, to
    /// learn of moved ones without polling them all.
    void AddWatch() { ++_watchers; }
    void RemoveWatch() { _watchers = _watchers > 0 ? _watchers - 1 : 0; }
    /// Watched transforms whose world pose changed since the last ClearMoved(), each listed once.
    static const std::vector<Transform*>& Moved() { return s_moved; }
    /// Empties Moved(); the watching system calls it once it has taken the moves.
    static void ClearMoved();
    /// Leaves Moved() when listed there.
    ~Transform() override;

private:
    friend class SceneObject;
    friend class Engine;
    void MarkDirty();
    glm::vec3 _lpos{0.f};
    glm::quat _lrot{1.f, 0.f, 0.f, 0.f};
    glm::vec3 _lscale{1.f};
    mutable glm::mat4 _world{1.f};
    mutable bool _dirty = true;
    unsigned _version = 0;
    int _watchers = 0;
    bool _listed = false;  // in s_moved
    static inline std::vector<Transform*> s_moved;
};

/// Euler degrees (z, then x, then y) to a quaternion, and back in [0, 360).
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);

/// Sets the layer of every descendant of `t`, depth first in child order; `t` itself keeps its own.
/// Nothing for a null `t`.
void SetDescendantLayer(Transform* t, int layer);
/// Destroys every child of `t` (at the end of the frame), last child first. Nothing for a null `t`.
void DestroyChildren(Transform* t);

}  // namespace vx
