#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "tests/EngineFixture.h"

namespace vxtest {

/// Records the contact callbacks its object receives.
struct ContactProbe : vx::Component {
    struct Entry {
        std::string kind;  // begin, end, enter, exit
        std::string tag;   // the other object's tag
        std::vector<vx::ContactPoint> contacts;
        vx::Ref<vx::SceneObject> other;
    };
    std::vector<Entry> log;
    std::function<void(const vx::Collision&)> onBegin;
    int* calls = nullptr;  // counts every callback, readable after the probe is gone

    void OnCollisionBegin(const vx::Collision& c) override {
        Called();
        log.push_back({"begin", c.tag, {c.contacts.begin(), c.contacts.end()}, c.object});
        if (onBegin) onBegin(c);
    }
    void OnCollisionEnd(const vx::Collision& c) override {
        Called();
        log.push_back({"end", c.tag, {}, c.object});
    }
    void OnTriggerEnter(vx::Collider& o) override {
        Called();
        log.push_back({"enter", o.Object()->Tag(), {}, o.Object()});
    }
    void OnTriggerExit(vx::Collider& o) override {
        Called();
        log.push_back({"exit", o.Object()->Tag(), {}, o.Object()});
    }
    void Called() {
        if (calls) ++*calls;
    }

    int Count(const std::string& kind, const std::string& tag = "") const {
        int n = 0;
        for (const Entry& e : log) n += e.kind == kind && (tag.empty() || e.tag == tag);
        return n;
    }
    const Entry* First(const std::string& kind, const std::string& tag) const {
        for (const Entry& e : log)
            if (e.kind == kind && e.tag == tag) return &e;
        return nullptr;
    }
};

/// Holds a body's forward speed each physics step, like a running racer.
struct Runner : vx::Component {
    float speed = 4.f;
    void OnPhysicsStep() override {
        vx::Rigidbody* rb = GetComponent<vx::Rigidbody>();
        const glm::vec3 v = rb->Velocity();
        rb->SetVelocity({0.f, v.y, speed});
    }
};

/// A world with a few helpers to build track pieces and racers; frames of 0.02 s run one step each.
class PhysicsTest : public EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        vx::PhysicsWorld::Get().SetGravity({0.f, -9.81f, 0.f});
        vx::PhysicsLayers::Get().Reset();
        vx::PhysicsLayers::Get().LoadFromAssets();
    }
    static void Steps(int n) { Step(n, 0.02); }

    static vx::SceneObject* Box(const char* name, const char* tag, glm::vec3 pos, glm::vec3 size,
                                bool trigger = false) {
        vx::SceneObject* o = Make(name);
        o->SetTag(tag);
        o->GetTransform()->SetPosition(pos);
        auto* b = o->AddComponent<vx::BoxCollider>();
        b->SetSize(size);
        b->SetTrigger(trigger);
        return o;
    }
    /// A flat floor whose top face is y = 0.
    static vx::SceneObject* Floor(glm::vec3 center = {0.f, 0.f, 0.f}, glm::vec3 size = {10.f, 1.f, 40.f}) {
        return Box("Floor", "Plane", center - glm::vec3(0.f, 0.5f, 0.f), size);
    }
    /// A racer: capsule of radius 0.4 and height 1.8 standing on its feet at `feet`, rotation locked.
    static vx::SceneObject* Racer(glm::vec3 feet) {
        vx::SceneObject* o = Make("Racer");
        o->SetTag("Player");
        o->GetTransform()->SetPosition(feet);
        auto* rb = o->AddComponent<vx::Rigidbody>();
        rb->SetFreezeRotation(true);
        auto* cap = o->AddComponent<vx::CapsuleCollider>();
        cap->SetRadius(0.4f);
        cap->SetHeight(1.8f);
        cap->SetCenter({0.f, 0.9f, 0.f});
        o->AddComponent<ContactProbe>();
        return o;
    }
    static ContactProbe* Probe(vx::SceneObject* o) {
        auto* p = o->GetComponent<ContactProbe>();
        return p ? p : o->AddComponent<ContactProbe>();
    }
};

}  // namespace vxtest
