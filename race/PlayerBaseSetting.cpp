/*
 * Keeps the one shared set of movement numbers and fills it from the tuning asset. The first
 * inst() call builds the instance with the defaults of its members and then lets the loader write
 * the registered fields over them. A fresh start of the run drops the instance, so the next call
 * loads again.
 */
#include "race/PlayerBaseSetting.h"

#include "platform/assets/AssetStore.h"
#include "platform/assets/TuningType.h"
#include "platform/core/RunState.h"

namespace {

std::unique_ptr<PlayerBaseSetting> s_inst;
// After this reset an earlier reference from inst() dangles, so callers fetch the settings again
// instead of storing them.
[[maybe_unused]] const bool s_afresh = vx::RunState::OnStartAfresh([] { s_inst.reset(); });

}  // namespace

// The strings are the names used on the asset's side, odd spellings such as "speedUpAddFeildView"
// included. A member can be renamed freely, but changing its string cuts it off from the stored
// value.
VX_REGISTER_TUNING(PlayerBaseSetting, "PlayerBaseSetting", [](vx::FieldList<PlayerBaseSetting>& f) {
    f.Field("normalMoveSpeed", &PlayerBaseSetting::normalMoveSpeed)
        .Field("normalMoveForce", &PlayerBaseSetting::normalMoveForce)
        .Field("beatBack", &PlayerBaseSetting::beatBack)
        .Field("jumpSpeed", &PlayerBaseSetting::jumpSpeed)
        .Field("doubleJumpSpeed", &PlayerBaseSetting::doubleJumpSpeed)
        .Field("poleJumpSpeed", &PlayerBaseSetting::poleJumpSpeed)
        .Field("ReviveDistance", &PlayerBaseSetting::ReviveDistance)
        .Field("speedUpValue", &PlayerBaseSetting::speedUpValue)
        .Field("speedUpTime", &PlayerBaseSetting::speedUpTime)
        .Field("speedUpAddFeildView", &PlayerBaseSetting::speedUpAddFeildView)
        .Field("TrebboRatioConst", &PlayerBaseSetting::TrebboRatioConst)
        .Field("ThinkTime", &PlayerBaseSetting::ThinkTime)
        .Field("JumpOdds", &PlayerBaseSetting::JumpOdds)
        .Field("doubleJump", &PlayerBaseSetting::doubleJump)
        .Field("jumpTodoubleDelay", &PlayerBaseSetting::jumpTodoubleDelay)
        .Field("surpassUserRatio", &PlayerBaseSetting::surpassUserRatio)
        .Field("surpassDistance", &PlayerBaseSetting::surpassDistance)
        .Field("surpassDistanceMax", &PlayerBaseSetting::surpassDistanceMax)
        .Field("surpassDelayMin", &PlayerBaseSetting::surpassDelayMin)
        .Field("surpassDelayMax", &PlayerBaseSetting::surpassDelayMax);
});

PlayerBaseSetting& PlayerBaseSetting::inst() {
    if (s_inst) return *s_inst;
    s_inst = std::make_unique<PlayerBaseSetting>();
    vx::AssetStore::Get().LoadTuning(*s_inst);
    return *s_inst;
}
