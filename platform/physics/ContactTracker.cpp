/*
 * Turns Bullet's contact manifolds into begin and end callbacks for pairs of colliders. Collect
 * compares the pairs found now with those of the last step and queues events; Dispatch then
 * delivers them. Forget takes a leaving collider out of the touching list and queues its ends
 * separately, so they survive until the next Dispatch. Events hold references and copied values
 * instead of records, because callbacks may remove the colliders they name.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>
#include <limits>

#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"

namespace vx {

namespace {

// The collider behind one side of a contact (compound children by their index).
ColliderRec* Resolve(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == RecCollider) return static_cast<ColliderRec*>(o->getUserPointer());
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    if (b->solids.empty()) return nullptr;
    // A directly used shape has no child index to go by, so the body's first solid stands for it,
    // as it does for an index out of range.
    if (b->direct || index < 0 || index >= static_cast<int>(b->solids.size())) return b->solids[0];
    return b->solids[index];
}

// The collider of a side without a contact point: only when the side has a single one.
ColliderRec* ResolveWhole(const btCollisionObject* o) {
    if (o->getUserIndex() == RecCollider) return static_cast<ColliderRec*>(o->getUserPointer());
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

// Snaps n to the face axis of the box rec when it lies within 0.1 degrees of it.
bool SnapToBox(btVector3& n, const ColliderRec& r) {
    if (r.halfExtents == glm::vec3(0.f)) return false;  // not a box
    const btMatrix3x3 basis = ShapeWorldTransform(r).getBasis();
    for (int i = 0; i < 3; ++i) {
        const btVector3 axis = CleanAxis(basis.getColumn(i));
        const btScalar d = n.dot(axis);
        // The cosine of 0.1 degrees is about 0.9999985. Both signs are tested because each axis
        // carries two opposite faces.
        if (d >= ContactTracker::SnapCos) {
            n = axis;
            return true;
        }
        if (d <= -ContactTracker::SnapCos) {
            n = -axis;
            return true;
        }
    }
    return false;
}

// A collider without a body counts as standing still.
glm::vec3 PreVelocity(const ColliderRec& r) {
    return r.body ? r.body->preVelocity : glm::vec3(0.f);
}

// Calls fn on every active component of `o` until the object starts leaving.
template <class F>
void CallAll(SceneObject* o, const char* step, F&& fn) {
    if (!o) return;
    Ref<SceneObject> guard(o);
    // The size and the reference are checked again on each turn, since a callback may add or
    // remove components or destroy the object. Slot 0 gets no callback.
    for (size_t i = 1; guard && i < o->Components().size(); ++i) {
        if (Leaving(o) || !o->ActiveInHierarchy()) return;
        Component* c = o->Components()[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        Engine::Guard(c, step, [&] { fn(c); });
    }
}

}  // namespace

const ContactPoint& Collision::GetContact(size_t i) const {
    if (i >= contacts.size())
        throw ContentError("collision with \"" + tag + "\" has no contact point " + std::to_string(i));
    return contacts[i];
}

ContactTracker::ContactTracker() {
    // Room for a busy race, so that steady steps never grow these.
    _found.reserve(128);
    _touching.reserve(128);
    _next.reserve(128);
    _events.reserve(64);
    _ended.reserve(32);
    _delivering.reserve(32);
    _points.reserve(256);
    _oriented.reserve(64);
    _collision.tag.reserve(32);
}

void ContactTracker::Collect(btDispatcher& dispatcher) {
    _found.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        // An empty manifold still names its pair when neither side has parts to tell apart.
        ColliderRec* r0 =
            np ? Resolve(m->getBody0(), m->getContactPoint(0).m_index0) : ResolveWhole(m->getBody0());
        ColliderRec* r1 =
            np ? Resolve(m->getBody1(), m->getContactPoint(0).m_index1) : ResolveWhole(m->getBody1());
        if (!r0 || !r1 || r0 == r1) continue;
        float minDistance = std::numeric_limits<float>::max();
        for (int k = 0; k < np; ++k)
            minDistance = std::min(minDistance, float(m->getContactPoint(k).getDistance()));
        // Bullet may list a pair in either order; the lower id always becomes a, so the key stays
        // the same between steps. Ids 7 and 3 give a = 3, b = 7 and the key 3 * 2^32 + 7.
        const bool swapped = r1->id < r0->id;
        ColliderRec* a = swapped ? r1 : r0;
        ColliderRec* b = swapped ? r0 : r1;
        _found.push_back({(uint64_t(a->id) << 32) | b->id, a, b, m, swapped, minDistance, i});
    }
    // std::sort is not stable, so the manifold index breaks ties and keeps manifolds of one pair
    // in Bullet's order.
    std::sort(_found.begin(), _found.end(), [](const Found& x, const Found& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });

    // Merge with the pairs of the last step: both sorted by key.
    _next.clear();
    // A used-up list yields the largest key, so the other list is drained without a special case.
    constexpr uint64_t None = std::numeric_limits<uint64_t>::max();
    size_t i = 0, j = 0;
    while (i < _touching.size() || j < _found.size()) {
        const uint64_t kp = i < _touching.size() ? _touching[i].key : None;
        const uint64_t kf = j < _found.size() ? _found[j].key : None;
        if (kp < kf) {  // no manifold any more: the pair ended
            QueueEnd(_touching[i], _events, false);
            ++i;
            continue;
        }
        // Two bodies can share several manifolds under one key; j to g spans them, and the
        // smallest distance speaks for the pair. It stays at the maximum when none of them has a
        // point.
        size_t g = j;
        float minDistance = std::numeric_limits<float>::max();
        while (g < _found.size() && _found[g].key == kf)
            minDistance = std::min(minDistance, _found[g++].minDistance);
        const bool hasPoints = minDistance < std::numeric_limits<float>::max();
        if (kp == kf) {  // touching before: kept while the manifold has points, or misses one step
            // A manifold with points resets the count. If the limit were 1, the first empty step
            // would keep the pair and the second would end it. A pair whose manifold has vanished
            // gets no such grace.
            const int missed = hasPoints ? 0 : _touching[i].missed + 1;
            if (missed <= MaxMissedSteps)
                _next.push_back({kf, _touching[i].a, _touching[i].b, missed});
            else
                QueueEnd(_touching[i], _events, false);
            ++i;
        } else if (hasPoints && minDistance <= BeginDistance) {  // a new pair must come this near first
            _next.push_back({kf, _found[j].a, _found[j].b, 0});
            QueueBegin(j, g);
        }
        j = g;
    }
    // The old list's storage becomes the scratch list of the next step.
    _touching.swap(_next);
}

void ContactTracker::FillSide(Side& s, const ColliderRec& r, bool keepTag) {
    s.collider = r.collider;
    s.object = r.object;
    s.bodyObject = r.body ? r.body->object : nullptr;
    s.body = r.body ? r.body->rb : nullptr;
    // The tag is copied only for ends queued by Forget, whose object may be gone by the time they
    // are delivered.
    if (keepTag) s.tag = r.object->Tag();
}

void ContactTracker::QueueBegin(size_t from, size_t to) {
    const Found& f = _found[from];
    Event& e = _events.emplace_back();
    e.begin = true;
    e.trigger = f.a->trigger || f.b->trigger;
    FillSide(e.a, *f.a, false);
    FillSide(e.b, *f.b, false);
    e.relVel = PreVelocity(*f.a) - PreVelocity(*f.b);
    // Points of all events share one array; an event keeps its start and count, as indices stay
    // valid while the array grows.
    e.first = static_cast<uint32_t>(_points.size());
    // Trigger callbacks receive only the other collider, so no points are gathered.
    if (e.trigger) return;
    for (size_t g = from; g < to; ++g) {
        const btPersistentManifold* m = _found[g].manifold;
        const bool swapped = _found[g].swapped;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            // Bullet's normal points from body 1 toward body 0.
            btVector3 normal = swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
            // After the swap the normal points from b toward a. Box b is tried first, and a only
            // when b gives no match.
            if (!SnapToBox(normal, *f.b)) SnapToBox(normal, *f.a);
            InternalContact c;
            c.onA = ToGlm(swapped ? p.getPositionWorldOnB() : p.getPositionWorldOnA());
            c.onB = ToGlm(swapped ? p.getPositionWorldOnA() : p.getPositionWorldOnB());
            c.normal = ToGlm(normal);
            c.distance = float(p.getDistance());
            _points.push_back(c);
        }
    }
    e.count = static_cast<uint32_t>(_points.size()) - e.first;
}

void ContactTracker::QueueEnd(const Touch& t, std::vector<Event>& into, bool keepTags) {
    Event& e = into.emplace_back();
    e.begin = false;
    e.trigger = t.a->trigger || t.b->trigger;
    FillSide(e.a, *t.a, keepTags);
    FillSide(e.b, *t.b, keepTags);
    e.relVel = PreVelocity(*t.a) - PreVelocity(*t.b);
}

// Must run while the record is still alive, since _touching holds plain pointers to it. The pairs
// that stay are moved forward in place and keep their key order, which the merge in Collect relies
// on.
void ContactTracker::Forget(const ColliderRec& r) {
    size_t w = 0;
    for (size_t i = 0; i < _touching.size(); ++i) {
        if (_touching[i].a == &r || _touching[i].b == &r) {
            QueueEnd(_touching[i], _ended, true);
            continue;
        }
        _touching[w++] = _touching[i];
    }
    _touching.resize(w);
}

void ContactTracker::Dispatch() {
    // Removals made by the callbacks below end their pairs with the next step's delivery.
    _delivering.clear();
    // A callback that disables a collider reaches Forget, which appends to _ended; swapping first
    // keeps the list being walked unchanged.
    _delivering.swap(_ended);
    for (const Event& e : _delivering) Deliver(e);
    // Ends go out before begins, so an object that passes from one contact to another hears of the
    // old one's end first.
    for (const Event& e : _events)
        if (!e.begin) Deliver(e);
    for (const Event& e : _events)
        if (e.begin) Deliver(e);
    _events.clear();
    _delivering.clear();
    // Cleared last, because the begin events index into it.
    _points.clear();
}

void ContactTracker::Deliver(const Event& e) {
    DeliverSide(e, e.a, e.b, true);
    DeliverSide(e, e.b, e.a, false);
}

void ContactTracker::DeliverSide(const Event& e, const Side& self, const Side& other, bool forA) {
    SceneObject* o1 = self.object.Get();
    SceneObject* o2 = self.bodyObject.Get();
    // A collider on a child object informs both its own object and the body's; when they are the
    // same object, it is called once.
    if (o2 == o1) o2 = nullptr;
    if (!o1 && !o2) return;
    if (e.trigger) {
        // An exit from a collider that is gone has nothing to name: it is not reported.
        Collider* oc = other.collider.Get();
        if (!oc) return;
        if (e.begin) {
            auto fn = [oc](Component* c) { c->OnTriggerEnter(*oc); };
            CallAll(o1, "trigger enter", fn);
            CallAll(o2, "trigger enter", fn);
        } else {
            auto fn = [oc](Component* c) { c->OnTriggerExit(*oc); };
            CallAll(o1, "trigger exit", fn);
            CallAll(o2, "trigger exit", fn);
        }
        return;
    }
    Collision& col = _collision;
    col.collider = other.collider;
    col.object = other.object;
    col.rigidbody = other.body;
    col.thisCollider = self.collider;
    // A living object's current tag is preferred to the copy stored with the event.
    if (const SceneObject* oo = other.object.Get())
        col.tag = oo->Tag();
    else
        col.tag = other.tag;
    _oriented.clear();
    for (uint32_t k = e.first; k < e.first + e.count; ++k) {
        const InternalContact& c = _points[k];
        // Each side gets the point on the other collider and a normal toward itself, so b's view
        // takes the point on a and the negated normal.
        _oriented.push_back(forA ? ContactPoint{c.onB, c.normal, c.distance}
                                 : ContactPoint{c.onA, -c.normal, c.distance});
    }
    col.contacts = std::span<const ContactPoint>(_oriented.data(), _oriented.size());
    // Velocities of 5 for a and 2 for b along one axis read as 3 to a and -3 to b.
    col.relativeVelocity = forA ? e.relVel : -e.relVel;
    if (e.begin) {
        auto fn = [&col](Component* c) { c->OnCollisionBegin(col); };
        CallAll(o1, "collision begin", fn);
        CallAll(o2, "collision begin", fn);
    } else {
        auto fn = [&col](Component* c) { c->OnCollisionEnd(col); };
        CallAll(o1, "collision end", fn);
        CallAll(o2, "collision end", fn);
    }
}

}  // namespace vx
