#include "track/BoxKey.h"

#include "platform/core/Engine.h"
#include "race/GameStage.h"

BoxKey* BoxKey::Create(const glm::vec3& position, vx::Transform* /*target*/) {
    GameStage* stage = GameStage::curInst.Get();
    vx::SceneObject* o = vx::Engine::Get().CreateObject("BoxKey", stage ? stage->GetTransform() : nullptr);
    o->GetTransform()->SetPosition(position);
    return o->AddComponent<BoxKey>();
}
