/*
 * Keeps ready-made copies of one template and replays them by posing and activating. Fill stores
 * the settings and has Add build the copies with a snapshot of their child poses; Play picks a
 * slot, has Reset restore the snapshot, and shows the copy. The root's active flag alone says
 * whether a copy is free, so whatever switches it off, StepLifetimes included, returns it. The
 * static totals span the living pools and size the physics reservation.
 */
#include "race/EffectPool.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace {

// Depth first, without the root itself: Play sets the root's pose, Reset the rest.
void CollectParts(vx::SceneObject& o, std::vector<vx::Transform*>& out) {
    for (const auto& ch : o.Children()) {
        out.push_back(ch->GetTransform());
        CollectParts(*ch, out);
    }
}

}  // namespace

void EffectPool::Fill(const vx::SceneObject& tmpl, vx::Transform* parent, int count, bool growWhenBusy) {
    _template = &tmpl;
    _parent = parent;
    _grow = growWhenBusy;
    _rotation = tmpl.GetTransform()->LocalRotation();
    Add(count);
}

void EffectPool::Add(int count) {
    _slots.reserve(_slots.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        vx::SceneObject* o = vx::Engine::Get().Instantiate(*_template, _parent.Get());
        o->SetActive(false);
        Slot& s = _slots.emplace_back();
        s.object = o;
        // A finished effect switches itself off and so comes back; destroying itself would empty the pool.
        std::vector<vx::ParticleSystem*> systems;
        o->GetComponentsInChildren(systems, true);
        for (vx::ParticleSystem* p : systems)
            if (p->stopAction == vx::ParticleStopAction::Destroy)
                p->stopAction = vx::ParticleStopAction::Disable;
        CollectParts(*o, s.parts);
        // The three snapshot lists run parallel to parts: index i in each describes parts[i], and
        // Reset relies on that.
        for (vx::Transform* t : s.parts) {
            s.partPositions.push_back(t->LocalPosition());
            s.partRotations.push_back(t->LocalRotation());
            s.partActive.push_back(t->Object()->ActiveSelf());
        }
        o->GetComponentsInChildren(s.bodies, true);
        std::vector<vx::Collider*> colliders;
        o->GetComponentsInChildren(colliders, true);
        // Counted per pool as well, so that the destructor takes back exactly what this pool added
        // to the shared totals.
        _bodyCount += static_cast<int>(s.bodies.size());
        _colliderCount += static_cast<int>(colliders.size());
        s_bodies += static_cast<int>(s.bodies.size());
        s_colliders += static_cast<int>(colliders.size());
    }
    // Records for every pooled piece of every racer at once, so that showing them makes none.
    vx::PhysicsWorld::Get().Reserve(s_bodies, s_colliders);
}

EffectPool::~EffectPool() {
    s_bodies -= _bodyCount;
    s_colliders -= _colliderCount;
}

int EffectPool::Busy() const {
    int n = 0;
    for (const Slot& s : _slots) n += s.object && s.object->ActiveSelf() ? 1 : 0;
    return n;
}

void EffectPool::Reset(Slot& s) {
    // Pieces the physics threw about start again from the template's pose, at rest.
    for (size_t i = 0; i < s.parts.size(); ++i) {
        vx::Transform* t = s.parts[i];
        t->SetLocalPosition(s.partPositions[i]);
        t->SetLocalRotation(s.partRotations[i]);
        // A piece switched off during the last showing would otherwise stay hidden in the next
        // one.
        if (s.partActive[i] && !t->Object()->ActiveSelf()) t->Object()->SetActive(true);
    }
    for (vx::Rigidbody* b : s.bodies) {
        b->SetVelocity(glm::vec3(0.f));
        b->SetAngularVelocity(glm::vec3(0.f));
    }
}

vx::SceneObject* EffectPool::Play(const glm::vec3& at, float lifetime) {
    int pick = -1;
    for (size_t i = 0; i < _slots.size(); ++i) {
        const Slot& s = _slots[i];
        if (!s.object) continue;
        if (!s.object->ActiveSelf()) {
            pick = static_cast<int>(i);
            break;
        }
        // Without a free copy the lowest play number wins: busy copies numbered 4, 2 and 3 leave
        // pick at index 1.
        if (pick < 0 || s.played < _slots[static_cast<size_t>(pick)].played) pick = static_cast<int>(i);
    }
    if (pick < 0) return nullptr;
    if (_grow && _slots[static_cast<size_t>(pick)].object->ActiveSelf()) {
        Add(1);
        pick = static_cast<int>(_slots.size()) - 1;
    }
    // Bound only now, because Add may reallocate _slots; until here the slot is held by index.
    Slot& s = _slots[static_cast<size_t>(pick)];
    vx::SceneObject* o = s.object.Get();
    if (o->ActiveSelf()) o->SetActive(false);  // every copy busy: the oldest starts over
    Reset(s);
    o->GetTransform()->SetPosition(at);
    o->GetTransform()->SetRotation(_rotation);
    // Shown at game time 12.5 with lifetime 2, the copy is due at 14.5; a lifetime of 0 or less
    // stores -1, which StepLifetimes skips.
    s.due = lifetime > 0 ? vx::Time::GameTime() + lifetime : -1;
    s.played = ++_plays;
    _last = pick;
    // Activated last, so the effect starts from the restored pose at its new place.
    o->SetActive(true);
    return o;
}

// The reference points into a slot, so do not hold it across a later Play, which may grow the pool
// and move the slots.
const std::vector<vx::Rigidbody*>& EffectPool::LastBodies() const {
    return _last >= 0 ? _slots[static_cast<size_t>(_last)].bodies : _none;
}

void EffectPool::StepLifetimes() {
    const double now = vx::Time::GameTime();
    for (Slot& s : _slots) {
        // The small tolerance keeps rounding in the time sum from holding a copy one frame too
        // long.
        if (s.due < 0 || s.due > now + 1e-9) continue;
        s.due = -1;
        if (s.object && s.object->ActiveSelf()) s.object->SetActive(false);
    }
}
