/*
 * Derives one tint from the current level's palette row and writes it to a shared material when
 * the component sees its first frame. Colour picks a palette list by `source`, takes the entry the
 * level row names and blends it with white; OnFirstFrame stores the result.
 */
#include "race/SceneryTint.h"

#include "data/LevelConfig.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "race/GameStage.h"
#include "race/LevelColorSetting.h"

glm::vec4 SceneryTint::Colour() const {
    const GameStage* stage = GameStage::curInst.Get();
    const LevelConfig* row = stage ? stage->curLevelConfig : nullptr;
    // Without a level the answer is white before `source` is looked at, so an unknown name throws
    // only once a level is set.
    if (!row) return glm::vec4(1.f);
    const LevelColorSetting& p = LevelColorSetting::inst();
    glm::vec4 c;
    if (source == "Road")
        c = LevelColorSetting::At(p.RoadColorList, row->roadColor, "RoadColorList");
    else if (source == "Fog")
        c = LevelColorSetting::At(p.FogColorList, row->fogColor, "FogColorList");
    else if (source == "SkyTop")
        c = LevelColorSetting::At(p.SkyColorList, row->bgColor, "SkyColorList").TopColor;
    else if (source == "SkyBottom")
        c = LevelColorSetting::At(p.SkyColorList, row->bgColor, "SkyColorList").BottomColor;
    else
        throw vx::ContentError(Object()->Path() + ": unknown palette entry \"" + source + "\"");
    // Per channel 1 + (c - 1) * blend: a palette red of 0.2 at blend 0.5 gives 0.6. The palette's
    // alpha is ignored.
    const glm::vec4 mixed = glm::mix(glm::vec4(1.f), c, blend);
    return {mixed.r, mixed.g, mixed.b, 1.f};
}

void SceneryTint::OnFirstFrame() {
    vx::Renderer* r = GetComponent<vx::Renderer>();
    vx::Material* m = r ? r->SharedMaterial() : nullptr;
    if (!m) throw vx::ContentError(Object()->Path() + ": scenery without a material to colour");
    m->SetColor(Colour());
}

VX_REGISTER_COMPONENT(SceneryTint, "SceneryTint", [](vx::FieldList<SceneryTint>& f) {
    f.Field("source", &SceneryTint::source).Field("blend", &SceneryTint::blend);
});
