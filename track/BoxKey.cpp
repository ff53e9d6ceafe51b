#include "track/BoxKey.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "audio/Voice.h"
#include "data/GameSetting.h"
#include "data/UserData.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"
#include "race/GameStage.h"

namespace {

constexpr glm::vec3 s_headOffset{0.f, 2.f, 0.f};  // the racer's head, above its feet
constexpr float s_popScale = 1.5f;
constexpr float s_popTime = 0.5f;
constexpr float s_shrinkTime = 0.2f;
constexpr float s_riseSpeed = 5.f;  // units per second while the pop swells

}  // namespace

BoxKey* BoxKey::Create(const glm::vec3& pos, vx::Transform* playerTrans) {
    GameStage* stage = GameStage::curInst.Get();
    const vx::SceneObject& t = vx::AssetStore::Get().LoadTemplate(KeyPath);
    vx::SceneObject* o = vx::Engine::Get().Instantiate(t, stage ? stage->GetTransform() : nullptr);
    o->GetTransform()->SetPosition(pos - glm::vec3(0.f, 0.f, 10.f));
    BoxKey* key = o->AddComponent<BoxKey>();
    key->playerTrans = playerTrans;
    return key;
}

void BoxKey::OnCreate() {
    mTrans = GetTransform();
}

void BoxKey::OnFrame() {
    if (!playerTrans || !mTrans) return;
    if (keyState == KeyState::Ready) {
        // Along the track only: a racer high over the key, or already past it, still takes it.
        if (mTrans->Position().z - playerTrans->Position().z < 1.f) Collect();
        return;
    }
    Fly();
}

void BoxKey::Collect() {
    keyState = KeyState::StartEat;
    vx::Transform* self = mTrans.Get();
    vx::Tweens::Scale(self, s_popScale, s_popTime)
        .OnUpdate([self] {
            self->SetPosition(self->Position() + glm::vec3(0.f, s_riseSpeed, 0.f) * vx::Time::DeltaTime());
        })
        .OnComplete([self] { vx::Tweens::Scale(self, 1.f, s_shrinkTime); });
    // Counted now, before the flight, so that a stage torn down mid-flight keeps the key.
    UserData& user = UserData::Inst();
    user.HasBoxKey(std::min(user.HasBoxKey(), GameSetting::inst().MaxKeyCount) + 1);  // clamped on write
}

void BoxKey::Fly() {
    const glm::vec3 target = playerTrans->Position() + s_headOffset;
    const glm::vec3 to = target - mTrans->Position();
    if (glm::dot(to, to) > 0.f) {
        const glm::vec3 step = glm::normalize(to) * FlySpeed * vx::Time::DeltaTime();
        // A move along the key's own axes; its root carries no rotation, so this is the world direction.
        mTrans->SetPosition(mTrans->Position() + mTrans->TransformDirection(step));
    }
    if (glm::distance(playerTrans->Position() + s_headOffset, mTrans->Position()) < 0.2f) Arrive();
}

void BoxKey::Arrive() {
    vx::Engine::Get().Destroy(Object());
    const vx::SceneObject& t = vx::AssetStore::Get().LoadTemplate(EffectPath);
    vx::SceneObject* fx = vx::Engine::Get().Instantiate(t, playerTrans.Get());
    fx->GetTransform()->SetLocalPosition(s_headOffset);
    vx::Engine::Get().Destroy(fx, EffectLife);
    Voice::PlaySoundEffect(SoundKey);
}

VX_REGISTER_COMPONENT(BoxKey, "BoxKey");
