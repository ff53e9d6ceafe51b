/*
 * Plays a rival by tapping its racer. While no delayed tap is pending, each frame first sets the
 * racer's DecelerateRatio from its lead over the first racer in the stage list, then chooses by
 * body state: a timed decision when running or sliding, delayed taps on the pole or in a jump.
 * isDecision blocks the whole step, ratio included, until the last delayed tap has run.
 */
#include "track/AIDecision.h"

#include <algorithm>

#include "data/StaticUtils.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "race/GameStage.h"
#include "race/PlayerBaseSetting.h"
#include "race/Protagonist.h"

void AIDecision::Init(Protagonist* p) {
    player = p;
    thinkTime = vx::Random::Range(3.f, 5.f);
}

void AIDecision::OnFrame() {
    if (isDecision) return;
    Protagonist* p = player.Get();
    if (!p) return;
    const PlayerBaseSetting& s = PlayerBaseSetting::inst();
    GameStage* stage = GameStage::curInst.Get();
    if (stage && !stage->pList.empty() && stage->pList[0]) {
        const float lead = p->GetTransform()->Position().z - stage->pList[0]->GetTransform()->Position().z -
                           s.surpassDistance;
        float ratio = 1.f;
        // Up to surpassDistance ahead the ratio stays 1, then it moves linearly to
        // surpassUserRatio. With surpassDistance 10, surpassDistanceMax 20 and surpassUserRatio
        // 0.8, a rival 20 ahead gets 0.9.
        if (lead > 0) {
            const float t = std::clamp(lead / s.surpassDistanceMax, 0.f, 1.f);
            ratio = 1.f + (s.surpassUserRatio - 1.f) * t;
        }
        p->DecelerateRatio(ratio);
    }
    switch (p->bodyState()) {
        case BodyState::Run:
        case BodyState::SlideDown:
            RunningDecision();
            break;
        case BodyState::PoleRun: {
            isDecision = true;
            const float t = std::clamp((1.f - p->DecelerateRatio()) / s.surpassUserRatio, 0.f, 1.f);
            const float delay = s.surpassDelayMin + (s.surpassDelayMax - s.surpassDelayMin) * t;
            // isDecision stays set across both taps, so no frame between them can schedule a
            // second pair.
            StaticUtils::DelayToDo(this, delay, [this] {
                if (player) player->OnPointerClick();
                StaticUtils::DelayToDo(this, poleJumpDelay, [this] {
                    if (player) player->OnPointerClick();
                    isDecision = false;
                });
            });
            break;
        }
        case BodyState::Jump: {
            // A failed roll leaves isDecision false, so the next frame still in Jump rolls again.
            if (vx::Random::Range(0, 100) > s.doubleJump) break;
            isDecision = true;
            StaticUtils::DelayToDo(this, s.jumpTodoubleDelay, [this] {
                if (player) player->OnPointerClick();
                isDecision = false;
            });
            break;
        }
        default:
            break;
    }
}

void AIDecision::RunningDecision() {
    const PlayerBaseSetting& s = PlayerBaseSetting::inst();
    thinkTime -= vx::Time::DeltaTime();
    if (thinkTime > 0) return;
    const glm::vec3 from = player->GetTransform()->Position() + glm::vec3(0, 1.5f, 0);
    // Solid colliders only: a coin or a trigger volume in front of a bar must not hide the bar.
    hit = vx::PhysicsWorld::Get().Raycast(from, {0, 0, 1}, 60.f);
    const bool barAhead = hit && hit->object && hit->object->CompareTag("Handrail");
    // A Handrail as the nearest hit within 60 units suppresses the jump; the countdown restarts
    // either way.
    if (!barAhead && vx::Random::Range(0, 100) <= s.JumpOdds) player->OnPointerClick();
    thinkTime = s.ThinkTime;
}
