/*
 * Runs one vault bar from the pole pickups to the verdict. Contacts and triggers happen on child
 * objects, so relays placed on those children forward them to handlers here, which pass the
 * outcome to the racer. Both trigger volumes go through Judge and share its list, so the first
 * volume a racer enters decides. The pole shown on the first pickup follows the player's equipment
 * through an event of the stage.
 */
#include "race/Handrail.h"

#include <string>

#include "data/SkinsConfig.h"
#include "data/UserData.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"
#include "race/GameStage.h"
#include "race/Protagonist.h"
#include "track/ColliderTrigger.h"

namespace {

constexpr glm::vec4 s_passColour{0.f, 1.f, 0.f, 1.f};
constexpr glm::vec4 s_failColour{1.f, 0.f, 0.f, 1.f};

/// The bar's verdict on a racer, for the trace: "pass" or "fail", once per racer and bar.
void TraceVerdict(const Protagonist& racer, const char* result) {
    if (vx::Trace::Enabled()) vx::Trace::Emit("vault", {{"racer", racer.RacerIndex()}, {"result", result}});
}

// Reuses a relay the object already has, so that a child never gets a second one from here.
ColliderTrigger* RelayOn(vx::Transform* t) {
    ColliderTrigger* relay = t->Object()->GetComponent<ColliderTrigger>();
    return relay ? relay : t->Object()->AddComponent<ColliderTrigger>();
}

}  // namespace

void Handrail::OnCreate() {
    stickList.clear();
    for (int i = 1; i <= 3; ++i) {
        vx::SceneObject* stick = Object()->Child("Stick" + std::to_string(i));
        if (!stick) continue;
        // Key "101" keeps the model that comes with the template. Any other key needs the swap
        // now, because the stage's event reports just the later changes.
        if (i == 1 && UserData::UsedPoleKey() != "101") ReSkin();
        RelayOn(stick->GetTransform())->CollisionEnter.Add(this, &Handrail::StickTrigger);
        stickList.emplace_back(stick->GetTransform());
    }
    faildCollider = vx::NeedChild(GetTransform(), "FaildCollider", "the vault bar");
    passCollider = vx::NeedChild(GetTransform(), "PassCollider", "the vault bar");
    RelayOn(faildCollider.Get())->TriggerEnter.Add(this, &Handrail::FailVault);
    RelayOn(passCollider.Get())->TriggerEnter.Add(this, &Handrail::PassColliderEnter);
}

void Handrail::OnFirstFrame() {
    if (GameStage* stage = GameStage::curInst.Get()) {
        stage->RePoleSkinEvent.Add(this, &Handrail::ReSkin);
        // Remembered so that OnDestroyed unsubscribes from this very stage, even if curInst names
        // another one by then.
        _stageSubscribed = stage;
    }
}

void Handrail::OnDestroyed() {
    // The cast holds because OnFirstFrame stores nothing but a GameStage here. An empty reference
    // means there is nothing to unsubscribe from.
    if (auto* stage = static_cast<GameStage*>(_stageSubscribed.Get())) stage->RePoleSkinEvent.RemoveAll(this);
}

void Handrail::ReSkin() {
    vx::SceneObject* stick = Object()->Child("Stick1");
    if (!stick) return;
    // The first child not already going: two re-skins in one frame replace the model only once each.
    vx::Transform* st = stick->GetTransform();
    for (int i = 0; i < st->ChildCount(); ++i) {
        vx::SceneObject* shown = st->GetChild(i)->Object();
        // A destroyed child stays in the list for a while, marked as pending. On a second re-skin
        // in the same frame child 0 is pending, so child 1, the copy just made, is the one
        // replaced.
        if (shown->DestroyPending()) continue;
        vx::Engine::Get().Destroy(shown);
        break;
    }
    const SkinsConfig& row = SkinsConfig::Get(UserData::UsedPoleKey());
    const vx::SceneObject& model = vx::AssetStore::Get().LoadTemplate(row.modePath);
    vx::SceneObject* copy = vx::Engine::Get().Instantiate(model, st);
    copy->GetTransform()->SetLocalPosition(glm::vec3(0.f));
}

void Handrail::StickTrigger(vx::SceneObject* self, const vx::Collision& other) {
    vx::SceneObject* o = other.object.Get();
    if (!o || !o->CompareTag("Player")) return;
    Protagonist* racer = o->GetComponent<Protagonist>();
    if (!racer) return;
    self->SetActive(false);  // each pickup serves one racer once
    racer->EnterPoleVault();
}

Protagonist* Handrail::Judge(vx::Collider& other) {
    vx::SceneObject* o = other.Object();
    if (!o->CompareTag("Player")) return nullptr;
    Protagonist* racer = o->GetComponent<Protagonist>();
    if (!racer) return nullptr;
    for (const vx::Ref<Protagonist>& r : triggerList)
        if (r.Get() == racer) return nullptr;
    // Recorded before the caller acts, so a racer that touches the pass volume and then the fail
    // volume keeps its pass.
    triggerList.emplace_back(racer);
    return racer;
}

void Handrail::Tint(vx::Transform* t, const glm::vec4& colour) {
    if (!t) return;
    vx::Renderer* r = t->Object()->GetComponent<vx::Renderer>();
    if (!r) return;
    vx::Tweens::Color([r] { return r->GetMaterial()->GetColor(); },
                      [r](const glm::vec4& v) { r->GetMaterial()->SetColor(v); }, colour, ColourTime, r);
}

void Handrail::PassColliderEnter(vx::SceneObject*, vx::Collider& other) {
    Protagonist* racer = Judge(other);
    if (!racer) return;
    TraceVerdict(*racer, "pass");
    racer->PassVault();
    // Rivals are judged and traced like the player, but they leave the bar's colours alone.
    if (!racer->IsPlayer()) return;
    Tint(jumpBar.Get(), s_passColour);
    for (const vx::Ref<vx::Transform>& a : arrows) Tint(a.Get(), s_passColour);
}

void Handrail::FailVault(vx::SceneObject*, vx::Collider& other) {
    Protagonist* racer = Judge(other);
    if (!racer) return;
    TraceVerdict(*racer, "fail");
    racer->DiscardPole();
    if (!racer->IsPlayer()) return;
    if (vx::Transform* bar = jumpBar.Get()) {
        Tint(bar, s_failColour);
        // The tint takes 0.5 s and the bar goes after 5 s, so the red is fully shown well before
        // the object disappears.
        vx::Engine::Get().Destroy(bar->Object(), FailedBarLifetime);
    }
    for (const vx::Ref<vx::Transform>& a : arrows) Tint(a.Get(), s_failColour);
}

void Handrail::EditorFields(vx::FieldList<Handrail>& f) {
    f.Field("jumpBar", &Handrail::jumpBar).Field("arrows", &Handrail::arrows);
}

VX_REGISTER_COMPONENT(Handrail, "Handrail", &Handrail::EditorFields);
