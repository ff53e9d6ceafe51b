/*
 * Relays the animation events of a pole to its racer and to the pole, whose references Init must
 * set first.
 */
#include "race/PoleAnimationEvent.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "race/Pole.h"
#include "race/Protagonist.h"

void PoleAnimationEvent::Init(Protagonist* p, Pole* s) {
    player = p;
    self = s;
}

void PoleAnimationEvent::EndPoleJump() {
    Protagonist* p = player.Get();
    if (!p) return;
    p->EndPoleJump();
    Pole* pole = self.Get();
    // The pole no longer follows by itself after the jump, so the parent bone carries it.
    if (pole && p->StickBindPoint()) pole->GetTransform()->SetParent(p->StickBindPoint());
}

void PoleAnimationEvent::OnAnimationEvent(std::string_view name, const vx::AnimationEventArg&) {
    if (name == "EndPoleJump") {
        EndPoleJump();
    } else if (name == "JumpAniEventEnd") {
        // With the animator on the root, Pole receives this event itself; forwarding it would
        // start the fall delay twice.
        if (Pole* pole = self.Get(); pole && pole->Object() != Object()) pole->JumpAniEventEnd();
    }
}

VX_REGISTER_COMPONENT(PoleAnimationEvent, "PoleAnimationEvent");
