/*
 * Collects the board's tween animations at creation, then answers a racer's entry by restarting
 * the cued ones and passing the launch velocity to the racer.
 */
#include "track/Springboard.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TweenAnimation.h"
#include "race/Protagonist.h"

void Springboard::OnCreate() {
    std::vector<vx::TweenAnimation*> found;
    Object()->GetComponentsInChildren(found);
    dAnis.assign(found.begin(), found.end());
}

void Springboard::OnTriggerEnter(vx::Collider& other) {
    vx::SceneObject* o = other.Object();
    // Tested before the racer lookup, so colliders with other tags never reach the content error
    // below.
    if (o->Tag() != "Player") return;
    // Movements that play by themselves keep their own rhythm; the others are the board's reaction.
    for (const vx::Ref<vx::TweenAnimation>& a : dAnis)
        if (a && !a->autoPlay) a->Restart();
    // The animations have restarted by now, so the board moves even when the racer turns out to be
    // missing.
    auto* racer = o->GetComponent<Protagonist>();
    if (!racer) throw vx::ContentError(o->Path() + ": tagged Player but carries no racer");
    racer->Spring(springSpeed);
}

VX_REGISTER_COMPONENT(Springboard, "Springboard", [](vx::FieldList<Springboard>& f) {
    f.Field("springSpeed", &Springboard::springSpeed);
});
