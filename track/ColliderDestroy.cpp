/*
 * Turns a hit by a "Player" into an optional effect at the object's position, followed by the
 * object's removal.
 */
#include "track/ColliderDestroy.h"

#include "platform/assets/AssetStore.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "race/GameStage.h"

void ColliderDestroy::OnCollisionBegin(const vx::Collision& c) {
    if (c.tag != "Player") return;
    // An empty path skips the effect only; the object is destroyed either way.
    if (!destroyEffect.empty()) {
        const vx::SceneObject& effect = vx::AssetStore::Get().LoadTemplate(destroyEffect);
        // With no live stage the effect is created without a parent.
        GameStage* stage = GameStage::curInst.Get();
        vx::Engine::Get().Instantiate(effect, GetTransform()->Position(),
                                      effect.GetTransform()->LocalRotation(),
                                      stage ? stage->GetTransform() : nullptr);
    }
    vx::Engine::Get().Destroy(Object());
}

VX_REGISTER_COMPONENT(ColliderDestroy, "ColliderDestroy", [](vx::FieldList<ColliderDestroy>& f) {
    f.Field("destroyEffect", &ColliderDestroy::destroyEffect);
});
