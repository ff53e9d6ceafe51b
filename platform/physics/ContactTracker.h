// Private to vx_platform.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/Rigidbody.h"

namespace vx {

/// Finds the pairs of colliders that touch after a step, compares them with the pairs before it and
/// delivers collision begin/end and trigger enter/exit to the components of both sides.
class ContactTracker {
public:
    /// A new pair counts as touching once its closest points are this near (units).
    static constexpr float BeginDistance = 0.005f;
    /// Normals within 0.1 degrees of a box face axis snap to it.
    static constexpr float SnapCos = 0.99999848f;
    /// A touching pair survives this many steps in a row in which its manifold holds no point: Bullet's
    /// capsule-against-mesh test now and then finds none for a body resting on the mesh.
    static constexpr int MaxMissedSteps = 1;

    ContactTracker();
    /// Reads the touching pairs from the dispatcher's manifolds and queues the events of this step.
    void Collect(btDispatcher& dispatcher);
    /// Delivers the queued events: pairs ended by removals first, then ends, then begins.
    void Dispatch();
    /// A collider leaves the world: its pairs end, delivered with the next step's callbacks.
    void Forget(const ColliderRec& r);
    /// Number of pairs touching after the last step.
    size_t TouchingCount() const { return _touching.size(); }

private:
    struct Found {
        uint64_t key;
        ColliderRec* a;  // lower id
        ColliderRec* b;
        const btPersistentManifold* manifold;
        bool swapped;  // manifold body 0 is b
        float minDistance;
        int order;  // manifold index, ties broken by it
    };
    struct Touch {
        uint64_t key;
        ColliderRec* a;
        ColliderRec* b;
        int missed = 0;  // steps in a row the pair had a manifold but no point
    };
    struct Side {
        Ref<Collider> collider;
        Ref<SceneObject> object;
        Ref<SceneObject> bodyObject;
        Ref<Rigidbody> body;
        std::string tag;  // kept for pairs ended by a removal
    };
    struct InternalContact {
        glm::vec3 onA, onB;  // points on a's and b's surfaces
        glm::vec3 normal;    // from b toward a
        float distance;
    };
    struct Event {
        bool begin = false;
        bool trigger = false;
        Side a, b;
        uint32_t first = 0, count = 0;  // range in _points
        glm::vec3 relVel{0.f};          // a's velocity minus b's
    };

    static void FillSide(Side& s, const ColliderRec& r, bool keepTag);
    void QueueBegin(size_t from, size_t to);
    void QueueEnd(const Touch& t, std::vector<Event>& into, bool keepTags);
    void Deliver(const Event& e);
    void DeliverSide(const Event& e, const Side& self, const Side& other, bool forA);

    std::vector<Found> _found;
    std::vector<Touch> _touching;  // sorted by key
    std::vector<Touch> _next;
    std::vector<Event> _events;      // this step's
    std::vector<Event> _ended;       // pairs ended by removals, for the next delivery
    std::vector<Event> _delivering;  // _ended while it is delivered
    std::vector<InternalContact> _points;
    std::vector<ContactPoint> _oriented;
    Collision _collision;  // reused for every collision callback
};

}  // namespace vx
