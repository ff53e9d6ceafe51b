#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/PoseSource.h"

namespace vx {

/// Position, rotation and scale of a scene object and its place in the hierarchy. Every scene object has
/// exactly one, created with it. Rotations are quaternions; Euler angles are degrees applied z, then x,
/// then y. Positions are world units; a transform is owned by its object and never removed from it.
class Transform : public Component {
public:
    /// Position relative to the parent (world position for a root).
    glm::vec3 LocalPosition() const {
        Settle();
        return _lpos;
    }
    /// Sets the position relative to the parent; children move with it.
    void SetLocalPosition(const glm::vec3& p);
    /// Rotation relative to the parent, unit length.
    glm::quat LocalRotation() const {
        Settle();
        return _lrot;
    }
    /// Sets the rotation relative to the parent; `q` is normalized.
    void SetLocalRotation(const glm::quat& q);
    /// Scale relative to the parent, (1, 1, 1) unless set.
    glm::vec3 LocalScale() const {
        Settle();
        return _lscale;
    }
    /// Sets the scale relative to the parent; children scale with it.
    void SetLocalScale(const glm::vec3& s);
    /// Local rotation as Euler degrees, each in [0, 360).
    glm::vec3 LocalEulerAngles() const;
    /// Sets the local rotation from Euler degrees (z, then x, then y).
    void SetLocalEulerAngles(const glm::vec3& degrees);

    /// World position.
    glm::vec3 Position() const;
    /// Sets the world position (the local position under the current parent follows).
    void SetPosition(const glm::vec3& p);
    /// World rotation.
    glm::quat Rotation() const;
    /// Sets the world rotation.
    void SetRotation(const glm::quat& q);
    /// World rotation as Euler degrees, each in [0, 360).
    glm::vec3 EulerAngles() const;
    /// Sets the world rotation from Euler degrees (z, then x, then y).
    void SetEulerAngles(const glm::vec3& degrees);
    /// Product of the scales up the hierarchy (ignores shear).
    glm::vec3 LossyScale() const;
    /// Sets world rotation, then world position, in one go.
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    /// Local-to-world matrix, cached until this transform or an ancestor changes; the reference lives as
    /// long as the transform.
    const glm::mat4& LocalToWorld() const;
    /// World-to-local matrix (an inverse computed on every call).
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    /// A local point in world space (scale applied).
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    /// A world point in local space (inverts the matrix on every call).
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    /// Rotates a direction (scale ignored).
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    /// Rotates a world direction into local space (scale ignored).
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    /// Local +z in world space, unit length.
    glm::vec3 Forward() const { return TransformDirection({0, 0, 1}); }
    /// Local +y in world space, unit length.
    glm::vec3 Up() const { return TransformDirection({0, 1, 0}); }
    /// Local +x in world space, unit length.
    glm::vec3 Right() const { return TransformDirection({1, 0, 0}); }

    /// Parent transform, or nullptr for a root.
    Transform* Parent() const;
    /// Moves under `parent` (nullptr: scene root), as its last child. Keeps the world pose when
    /// `worldPositionStays`, else the local one. Throws ContentError for a detached template root or a
    /// parent inside this tree; OnEnable/OnDisable run inside this call when the activity changes.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    /// Number of children, those pending destruction included.
    int ChildCount() const;
    /// The i-th child; throws ContentError when out of range.
    Transform* GetChild(int i) const;
    /// Descendant by "/"-separated path of names ("" is this transform); nullptr when absent. Finds
    /// inactive objects too, never ones pending destruction.
    Transform* Find(std::string_view path) const;
    /// Place among the parent's children (or the scene roots), 0 first; -1 for a detached root.
    int GetSiblingIndex() const;
    /// Moves to place `i` among the siblings, clamped to the valid range; nothing for a detached root.
    void SetSiblingIndex(int i);
    /// Top-most ancestor, or this transform for a root.
    Transform* Root() const;
    /// True when `t` is this transform or one of its ancestors.
    bool IsChildOf(const Transform* t) const;

    /// Changes on every change of this transform's world pose (own or an ancestor's); only equality with an
    /// earlier value means anything.
    unsigned Version() const;

    /// Counts a system's interest in this transform's moves: while above zero, every change of the world
    /// pose lists the transform (once) in Moved(). The physics world watches its static colliders so, to
    /// learn of moved ones without polling them all.
    void AddWatch();
    /// Takes back one AddWatch (never below zero).
    void RemoveWatch() { _watchers = _watchers > 0 ? _watchers - 1 : 0; }
    /// Watched transforms whose world pose changed since the last ClearMoved(), each listed once; a
    /// transform leaves the list when it is freed.
    static const std::vector<Transform*>& Moved() { return s_moved; }
    /// Empties Moved(); the watching system calls it once it has taken the moves.
    static void ClearMoved();
    /// Grows with every change of any transform's pose and every pose a source starts to owe: while it
    /// stays the same, no world pose anywhere has changed.
    static std::uint64_t Changes() { return s_stamps + s_owings; }
    /// Leaves Moved() when listed there.
    ~Transform() override;

    /// The source that may owe this transform its pose (null: none); animation bindings set it.
    PoseSource* GetPoseSource() const { return _pose; }
    /// Names the source that may owe this transform its pose (null: none); the source outlives the link.
    void SetPoseSource(PoseSource* s) { _pose = s; }
    /// Marks the world matrices of this subtree stale without a move, because a pose source now owes a
    /// pose to transforms in it: the next read of any of them has the pose written first.
    void MarkPoseOwed();
    /// Has a pose owed to this transform written now; every read and write does so itself.
    void Settle() const {
        if (_pose && _pose->PoseOwed()) _pose->PayPose();
    }

private:
    friend class SceneObject;
    friend class Engine;
    void MarkDirty();
    void MarkSubtree();
    glm::vec3 _lpos{0.f};
    glm::quat _lrot{1.f, 0.f, 0.f, 0.f};
    glm::vec3 _lscale{1.f};
    mutable glm::mat4 _world{1.f};
    // A dirty transform has only dirty descendants, and a watched dirty one is listed in s_moved, so the
    // marking walk stops at the first dirty transform it meets.
    mutable bool _dirty = true;
    // Pose stamps from one counter that only grows: _stamp is this transform's last own change,
    // _worldStamp the greatest stamp on the way to the root, valid while clean. Their greatest value up the
    // hierarchy grows on every change of the world pose, which is what Version() reports.
    std::uint64_t _stamp = 0;
    PoseSource* _pose = nullptr;
    mutable std::uint64_t _worldStamp = 0;
    int _watchers = 0;
    bool _listed = false;  // in s_moved
    static inline std::vector<Transform*> s_moved;
    static inline std::uint64_t s_stamps = 0;
    static inline std::uint64_t s_owings = 0;
};

/// Euler degrees (applied z, then x, then y) to a unit quaternion.
glm::quat EulerToQuat(const glm::vec3& degrees);
/// A quaternion (normalized first) to Euler degrees (x, y, z), each in [0, 360).
glm::vec3 QuatToEuler(const glm::quat& q);

/// Sets the layer of every descendant of `t`, depth first in child order; `t` itself keeps its own.
/// Nothing for a null `t`.
void SetDescendantLayer(Transform* t, int layer);
/// Destroys every child of `t` (at the end of the frame), last child first. Nothing for a null `t`.
void DestroyChildren(Transform* t);

}  // namespace vx
