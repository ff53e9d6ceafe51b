#include "app/Autopilot.h"

#include <string>

#include "platform/app/Frame.h"
#include "platform/app/Input.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Button.h"
#include "race/GameStage.h"
#include "ui/UIManager.h"

namespace vx {
namespace {

bool g_installed = false;
double g_screenSince = -1;   // real time the current screen was first seen with a button
double g_lastTap = -1;       // game time of the last race tap
std::string g_lastButton;

/// What lies under a point ahead of the racer: walkable ground, a hazard, or nothing (a gap).
enum class Ground { Safe, Hazard, Gap };

Ground Probe(const glm::vec3& at) {
    const auto hit = PhysicsWorld::Get().Raycast(at + glm::vec3(0, 2.5f, 0), {0, -1, 0}, 4.f);
    if (!hit || !hit->object) return Ground::Gap;
    const std::string& tag = hit->object->Tag();
    if (tag.starts_with("Death") || tag == "BeatBack") return Ground::Hazard;
    return Ground::Safe;
}

/// First active, clickable button in a depth-first walk below `t`.
Button* FirstButton(Transform* t) {
    if (!t->Object()->ActiveInHierarchy()) return nullptr;
    if (Button* b = t->Object()->GetComponent<Button>(); b && b->interactable && b->IsActiveAndEnabled()) return b;
    for (int i = 0; i < t->ChildCount(); ++i)
        if (Button* b = FirstButton(t->GetChild(i))) return b;
    return nullptr;
}

void Tap() {
    g_lastTap = Time::GameTime();
    Input::Get().QueueTap(Input::Get().screenWidth / 2, Input::Get().screenHeight * 0.6f);
}

void Screens(GameStage* stage) {
    UIManager* ui = UIManager::GetInst(true);
    if (!ui || !ui->windowRoot) return;
    Button* b = FirstButton(ui->windowRoot.Get());
    // A home screen's start button waits until the stage has its racers.
    if (!b || (stage && stage->pList.empty())) {
        g_screenSince = -1;
        return;
    }
    const std::string path = b->Object()->Path();
    if (path != g_lastButton || g_screenSince < 0) {
        g_lastButton = path;
        g_screenSince = Time::RealTime();
        return;
    }
    // Look at the screen for a moment, as a player would.
    if (Time::RealTime() - g_screenSince < 0.5) return;
    Input::Get().Queue({PointerType::Click, 0, 0, path});
    g_screenSince = -1;
    g_lastButton.clear();
}

void Race(Protagonist* p) {
    if (Time::GameTime() - g_lastTap < 0.15) return;
    const glm::vec3 pos = p->GetTransform()->Position();
    const glm::vec3 v = p->Velocity();
    switch (p->bodyState()) {
        case BodyState::Run:
        case BodyState::SlideDown: {
            // Jump just before a gap or a hazard; the jump carries about twenty units.
            for (float d = 0.8f; d <= 2.4f; d += 0.4f)
                if (Probe(pos + glm::vec3(0, 0, d)) != Ground::Safe) {
                    Tap();
                    return;
                }
            break;
        }
        case BodyState::Jump: {
            if (v.y > 0) return;
            // Predict where the fall meets the track (y = 0) and double-jump when that spot is bad.
            const float g = 9.81f;
            const float h = std::max(0.f, pos.y);
            const float t = (v.y + std::sqrt(v.y * v.y + 2 * g * h)) / g;
            const glm::vec3 land = pos + glm::vec3(0, 0, v.z * t);
            if (t < 0.6f && (Probe(land) != Ground::Safe || Probe(land + glm::vec3(0, 0, 1.5f)) != Ground::Safe)) Tap();
            break;
        }
        default: break;
    }
}

}  // namespace

void Autopilot::Install() {
    if (g_installed) return;
    g_installed = true;
    Frame::Get().AddHook(FramePhase::Input, &Autopilot::Step);
}

void Autopilot::Step() {
    GameStage* stage = GameStage::curInst.Get();
    Protagonist* p = stage && !stage->pList.empty() ? stage->pList[0].Get() : nullptr;
    if (p && p->bodyState() != BodyState::Ready && !p->passEndPoint) {
        Race(p);
        return;
    }
    Screens(stage);
}

}  // namespace vx
