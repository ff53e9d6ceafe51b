#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Ref.h"

namespace vx {
class Rigidbody;
class SceneObject;
class Transform;
}  // namespace vx

/// A few inactive copies of one effect template, made at stage set-up under the stage, that one racer
/// plays again and again without making objects during the race. A copy is free again once it switched
/// itself off (a particle effect that finished) or its lifetime ran out (StepLifetimes); when every copy
/// is busy the one played longest ago starts over, or, in a pool that grows, one more copy is made.
class EffectPool {
public:
    EffectPool() = default;
    /// Not copyable: the copies belong to one pool.
    EffectPool(const EffectPool&) = delete;
    EffectPool& operator=(const EffectPool&) = delete;
    /// Gives up its share of the physics records kept spare (the copies go with the stage).
    ~EffectPool();

    /// Makes `count` inactive copies of `tmpl` (a cached template, which must outlive the pool) under
    /// `parent` (the stage). A particle effect of a copy that would destroy its object when done switches
    /// it off instead, which hands it back to the pool. `growWhenBusy`: when every copy is busy Play makes
    /// one more instead of restarting the oldest (effects whose pieces take part in the physics).
    void Fill(const vx::SceneObject& tmpl, vx::Transform* parent, int count, bool growWhenBusy = false);
    /// Shows a free copy at world position `at` with the template's rotation, its effects starting over.
    /// `lifetime` > 0: it goes back to the pool that many seconds of game time later. Null when the pool
    /// was never filled or has no live copy left (its stage is going).
    vx::SceneObject* Play(const glm::vec3& at, float lifetime = 0.f);
    /// Rigid bodies of the copy Play returned last, found once at Fill; empty before the first Play.
    const std::vector<vx::Rigidbody*>& LastBodies() const;
    /// Switches off the copies whose lifetime ran out (once a frame).
    void StepLifetimes();
    /// Copies made (by Fill, and by Play in a pool that grows).
    int Size() const { return static_cast<int>(_slots.size()); }
    /// Copies shown now.
    int Busy() const;

private:
    struct Slot {
        vx::Ref<vx::SceneObject> object;
        std::vector<vx::Transform*> parts;     // the copy's tree below its root, to put back on reuse
        std::vector<glm::vec3> partPositions;  // their local positions in the template
        std::vector<glm::quat> partRotations;  // their local rotations in the template
        std::vector<char> partActive;          // their own active flags in the template
        std::vector<vx::Rigidbody*> bodies;
        double due = -1;  // game time it goes back, or -1
        long played = 0;  // order of the last Play
    };
    void Reset(Slot& s);
    void Add(int count);
    const vx::SceneObject* _template = nullptr;
    vx::Ref<vx::Transform> _parent;
    bool _grow = false;
    int _bodyCount = 0, _colliderCount = 0;           // physics pieces of this pool's copies
    static inline int s_bodies = 0, s_colliders = 0;  // of every pool alive
    glm::quat _rotation{1, 0, 0, 0};                  // the template root's rotation, shown as world rotation
    std::vector<Slot> _slots;
    long _plays = 0;
    int _last = -1;
    static inline const std::vector<vx::Rigidbody*> _none;
};
