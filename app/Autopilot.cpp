#include "app/Autopilot.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "platform/app/App.h"
#include "platform/core/Frame.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "race/GameStage.h"
#include "race/Handrail.h"
#include "track/Springboard.h"
#include "ui/SkinsView.h"
#include "ui/UIManager.h"

namespace vx {
namespace {

bool s_installed = false;
int s_hook = -1;
double s_screenSince = -1;  // real time the current screen was first seen with a button
double s_lastTap = -1;      // game time of the last race tap
std::string s_lastButton;
double s_pressedAt = -1;         // real time of a held vault press, until its release
bool s_holdingTutorial = false;  // a press held through the tutorial's vault
std::string s_barsOf;            // the stage (by name) whose vault bars are listed below
std::vector<float> s_bars;       // world z of the vault bars, in track order
std::vector<float> s_boards;     // world z of the springboards, in track order

/// A vault is planted this far before the bar: the pole then lets the racer go in front of the bar, rising.
constexpr float PlantDistance = 6.8f;
/// Real seconds a vault press is held before its release.
constexpr double VaultHold = 0.1;
/// How far before a bar the racer jumps only over danger, so that it comes down before the pickups and runs
/// into one: a jump and a double jump carry it forty units.
constexpr float PickupZone = 60.f;
/// How far before a springboard the racer likewise keeps to the ground.
constexpr float BoardZone = 45.f;

/// Seconds between the points at which the bot follows a flight with its eye, and the longest flight it
/// follows: a jump from the road comes down after about two seconds.
constexpr float ArcStep = 0.1f;
constexpr float ArcLimit = 4.f;
/// Seconds before a bad landing within which a second jump is taken whatever it brings.
constexpr float LastMoment = 0.5f;
/// Height above the feet at which the first ray of an arc starts.
constexpr float ArcLift = 0.3f;

/// What lies under a point ahead of the racer: walkable ground, a hazard, or nothing (a gap).
enum class Ground { Safe, Hazard, Gap };

/// What the racer's body can land on or run into, as a ray-cast mask: the layers its own layer collides
/// with. A vault bar's sight box, which only the rivals' look-ahead meets, is not among them.
uint32_t SolidLayers(const Protagonist* p) {
    return PhysicsLayers::Get().CollisionMask(p->Object()->Layer()) & PhysicsLayers::DefaultRaycastLayers;
}

Ground Classify(const SceneObject* o) {
    if (!o) return Ground::Gap;
    const std::string& tag = o->Tag();
    if (tag.starts_with("Death") || tag == "BeatBack") return Ground::Hazard;
    return Ground::Safe;
}

Ground Probe(const glm::vec3& at, uint32_t solid) {
    const auto hit = PhysicsWorld::Get().Raycast(at + glm::vec3(0, 2.5f, 0), {0, -1, 0}, 4.f, solid);
    return hit ? Classify(hit->object.Get()) : Ground::Gap;
}

/// Where a flight comes down: the first solid thing its arc meets, and after how many seconds.
struct Touchdown {
    glm::vec3 point{0.f};
    float t = ArcLimit;           // seconds from now
    Ground ground = Ground::Gap;  // what it meets; Gap when it meets nothing within ArcLimit (a fall)
};

/// Follows the flight of a racer at `pos` (its feet) with velocity `v` under the world's gravity, in short
/// ray casts from point to point of the arc, to the real ground or obstacle it first meets: slides, steps
/// down and gaps are judged where they are, not against a flat road.
Touchdown Landing(const glm::vec3& pos, const glm::vec3& v, uint32_t solid, float limit = ArcLimit) {
    const glm::vec3 g = PhysicsWorld::Get().Gravity();
    // The first ray starts a little above the feet, which may sink a hair into the road on landing: a ray
    // starting inside the road would not see it.
    glm::vec3 a = pos + glm::vec3(0, ArcLift, 0);
    for (float t = 0; t < limit; t += ArcStep) {
        const float t1 = t + ArcStep;
        const glm::vec3 b = pos + v * t1 + 0.5f * g * t1 * t1;
        const glm::vec3 d = b - a;
        const float len = glm::length(d);
        if (const auto hit = PhysicsWorld::Get().Raycast(a, d, len, solid))
            return {hit->point, t + ArcStep * hit->distance / len, Classify(hit->object.Get())};
        a = b;
    }
    return {a, ArcLimit, Ground::Gap};
}

/// True when a finger at the button's centre would press this button (nothing covers it).
bool Reachable(Button* b) {
    auto* rt = b->Object()->GetComponent<RectTransform>();
    if (!rt) return false;
    UiSystem& ui = UiSystem::Get();
    return ui.HandlerFor(ui.HitTest(rt->ScreenCenter()), PointerHandler::Click) == b;
}

/// True when the button belongs to the skins shop.
bool InShop(const Button* b) {
    for (const Transform* t = b->GetTransform(); t; t = t->Parent())
        if (t->Object()->GetComponent<SkinsView>()) return true;
    return false;
}

/// Buttons the bot leaves alone: on the chest screen it opens chests while it holds keys, never takes the
/// free refill, and then leaves by the no-thanks button once that shows; in the shop it buys and equips
/// nothing and only leaves.
bool Passed(const Button* b) {
    const std::string& name = b->Object()->Name();
    if (name == "GetkeysBtn") return true;
    if (InShop(b)) return name != "CloseBtn";
    return name == "Box" && UserData::Inst().HasBoxKey() <= 0;
}

/// First active, clickable and uncovered button in a depth-first walk below `t`.
Button* FirstButton(Transform* t) {
    if (!t->Object()->ActiveInHierarchy()) return nullptr;
    if (Button* b = t->Object()->GetComponent<Button>();
        b && b->interactable && b->IsActiveAndEnabled() && !Passed(b) && Reachable(b))
        return b;
    for (int i = 0; i < t->ChildCount(); ++i)
        if (Button* b = FirstButton(t->GetChild(i))) return b;
    return nullptr;
}

/// The first of `zs` (sorted) ahead of `z`, or a huge number when none is left.
float NextAhead(const std::vector<float>& zs, float z) {
    for (float b : zs)
        if (b > z) return b;
    return 1e9f;
}

/// World z of the next vault bar ahead of `z`, or a huge number when none is left.
float NextBar(GameStage* stage, float z) {
    // Stages are listed by name: a new race may reuse the old stage's memory, and a level's bars stay put.
    if (s_barsOf != stage->Object()->Name()) {
        s_barsOf = stage->Object()->Name();
        s_bars.clear();
        std::vector<Handrail*> bars;
        stage->Object()->GetComponentsInChildren(bars);
        for (Handrail* h : bars) s_bars.push_back(h->GetTransform()->Position().z);
        std::sort(s_bars.begin(), s_bars.end());
        s_boards.clear();
        std::vector<Springboard*> boards;
        stage->Object()->GetComponentsInChildren(boards);
        for (Springboard* b : boards) s_boards.push_back(b->GetTransform()->Position().z);
        std::sort(s_boards.begin(), s_boards.end());
    }
    return NextAhead(s_bars, z);
}

void Tap() {
    s_lastTap = Time::GameTime();
    Input::Get().QueueTap(Input::Get().screenWidth / 2, Input::Get().screenHeight * 0.6f);
}

void Screens(GameStage* stage) {
    UIManager* ui = UIManager::GetInst(true);
    if (!ui || !ui->windowRoot) return;
    Button* b = FirstButton(ui->windowRoot.Get());
    // A home screen's start button waits until the stage has its racers.
    if (!b || (stage && stage->pList.empty())) {
        s_screenSince = -1;
        return;
    }
    const std::string path = b->Object()->Path();
    if (path != s_lastButton || s_screenSince < 0) {
        s_lastButton = path;
        s_screenSince = Time::RealTime();
        return;
    }
    // Look at the screen for a moment, as a player would.
    if (Time::RealTime() - s_screenSince < 0.5) return;
    Input::Get().Queue({PointerType::Click, 0, 0, path});
    s_screenSince = -1;
    s_lastButton.clear();
}

/// True when a flight comes down on walkable ground with walkable ground around it.
bool SafeLanding(const Touchdown& land, uint32_t solid) {
    if (land.ground != Ground::Safe) return false;
    for (float d : {-1.f, 0.f, 1.2f, 2.4f})
        if (Probe(land.point + glm::vec3(0, 0, d), solid) != Ground::Safe) return false;
    return true;
}

void Race(GameStage* stage, Protagonist* p) {
    const glm::vec3 pos = p->GetTransform()->Position();
    // The tutorial freezes the game in the first pole run and wants a finger held down through the
    // vault: press once frozen, hold while the racer is on the pole, let go when the vault is over.
    const bool onPole = p->bodyState() == BodyState::PoleRun || p->bodyState() == BodyState::PoleJump;
    if (s_holdingTutorial) {
        if (onPole) return;
        Input::Get().Queue(
            {PointerType::Release, Input::Get().screenWidth / 2, Input::Get().screenHeight * 0.6f, {}});
        s_holdingTutorial = false;
        s_lastTap = Time::GameTime();
        return;
    }
    if (Time::TimeScale() == 0.f && onPole && s_pressedAt < 0) {
        Input::Get().Queue(
            {PointerType::Press, Input::Get().screenWidth / 2, Input::Get().screenHeight * 0.6f, {}});
        s_holdingTutorial = true;
        return;
    }
    // A vault is a press held a moment and then let go, as a finger does; the release is the tap.
    if (s_pressedAt >= 0) {
        if (Time::RealTime() - s_pressedAt < VaultHold) return;
        const float x = Input::Get().screenWidth / 2, y = Input::Get().screenHeight * 0.6f;
        Input::Get().Queue({PointerType::Release, x, y, {}});
        Input::Get().Queue({PointerType::Click, x, y, {}});
        s_pressedAt = -1;
        s_lastTap = Time::GameTime();
        return;
    }
    if (Time::GameTime() - s_lastTap < 0.15) return;
    const float toBar = NextBar(stage, pos.z) - pos.z;
    if (p->bodyState() == BodyState::PoleRun) {
        if (toBar <= PlantDistance) {
            Input::Get().Queue(
                {PointerType::Press, Input::Get().screenWidth / 2, Input::Get().screenHeight * 0.6f, {}});
            s_pressedAt = Time::RealTime();
        }
        return;
    }
    // In front of a bar the racer keeps to the ground and runs into a pickup.
    // Before a springboard it lets the board throw it.
    const bool pickupAhead =
        (toBar < PickupZone && !p->curPole) || NextAhead(s_boards, pos.z - 1.f) - pos.z < BoardZone;
    const glm::vec3 v = p->Velocity();
    // A jump sets the velocity to (0, 10, 10 x ratio); the racer runs at 3 and flies at 10, so a good
    // player stays in the air and only picks where to come down.
    const glm::vec3 jump(0, 10, 10 * p->DecelerateRatio());
    const uint32_t solid = SolidLayers(p);
    switch (p->bodyState()) {
        case BodyState::Run:
        case BodyState::SlideDown: {
            bool danger = false;
            for (float d = 0.8f; d <= 2.4f && !danger; d += 0.4f)
                danger = Probe(pos + glm::vec3(0, 0, d), solid) != Ground::Safe;
            if (danger || (!pickupAhead && SafeLanding(Landing(pos, jump, solid), solid))) Tap();
            break;
        }
        case BodyState::Jump: {
            if (v.y > 0) return;
            // Jump again when that lands well, or when this landing, coming within half a second, would go
            // wrong anyway.
            if (!pickupAhead && SafeLanding(Landing(pos, jump, solid), solid)) {
                Tap();
                break;
            }
            const Touchdown land = Landing(pos, v, solid, LastMoment);
            if (land.t < LastMoment && !SafeLanding(land, solid)) Tap();
            break;
        }
        default:
            break;
    }
}

}  // namespace

namespace {
// What the bot remembers of a run; a new run starts without it.
void Forget() {
    s_screenSince = -1;
    s_lastTap = -1;
    s_lastButton.clear();
    s_pressedAt = -1;
    s_holdingTutorial = false;
    s_barsOf.clear();
    s_bars.clear();
    s_boards.clear();
}
}  // namespace

void Autopilot::Install() {
    static const bool s_forgetsAtRunStart = (App::AddRunStartHook([] { Forget(); }), true);
    (void)s_forgetsAtRunStart;
    if (s_installed) return;
    s_installed = true;
    s_hook = Frame::Get().AddHook(FramePhase::Input, &Autopilot::Step);
}

void Autopilot::Uninstall() {
    if (!s_installed) return;
    s_installed = false;
    Frame::Get().RemoveHook(s_hook);
}

void Autopilot::Step() {
    // A new run starts its clock at zero again.
    if (Time::GameTime() < s_lastTap) s_lastTap = -1;
    if (Time::RealTime() < s_screenSince) s_screenSince = -1;
    if (Time::RealTime() < s_pressedAt) s_pressedAt = -1;
    GameStage* stage = GameStage::curInst.Get();
    Protagonist* p = stage && !stage->pList.empty() ? stage->pList[0].Get() : nullptr;
    if (!p || p->bodyState() == BodyState::Ready) s_holdingTutorial = false;  // a new race
    if (p && p->bodyState() != BodyState::Ready && !p->passEndPoint) {
        Race(stage, p);
        return;
    }
    Screens(stage);
}

}  // namespace vx
