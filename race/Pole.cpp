#include "race/Pole.h"

#include "data/StaticUtils.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "race/GameStage.h"

void Pole::Discard() {
    GameStage* stage = GameStage::curInst.Get();
    GetTransform()->SetParent(stage ? stage->GetTransform() : nullptr);
    Object()->SetLayer(8);
    StaticUtils::SetChildLayer(GetTransform(), 8);
    vx::Engine::Get().Destroy(Object(), 3.f);
}

VX_REGISTER_COMPONENT(Pole, "Pole");
