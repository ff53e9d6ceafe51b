/*
 * Holds one settings object, filled from the tuning asset on first use and dropped when a run
 * starts afresh, so that the next call loads it again.
 */
#include "data/GameSetting.h"

#include <utility>

#include "platform/assets/AssetStore.h"
#include "platform/assets/TuningType.h"
#include "platform/core/RunState.h"

namespace {

std::unique_ptr<GameSetting> s_inst;
// A reference obtained from inst() dangles after this reset.
[[maybe_unused]] const bool s_afresh = vx::RunState::OnStartAfresh([] { s_inst.reset(); });

}  // namespace

VX_REGISTER_TUNING(GameSetting, "GameSetting", [](vx::FieldList<GameSetting>& f) {
    f.Field("Height", &GameSetting::Height)
        .Field("Width", &GameSetting::Width)
        .Field("BuyPoleNeed", &GameSetting::BuyPoleNeed)
        .Field("SkinProgressByRank", &GameSetting::SkinProgressByRank)
        .Field("PassVaultAddMoney", &GameSetting::PassVaultAddMoney)
        .Field("MaxKeyCount", &GameSetting::MaxKeyCount);
});

GameSetting& GameSetting::inst() {
    if (!s_inst) {
        // Published only after loading returns: a throw leaves s_inst null, so the next call tries
        // again.
        auto fresh = std::make_unique<GameSetting>();
        vx::AssetStore::Get().LoadTuning(*fresh);
        s_inst = std::move(fresh);
    }
    return *s_inst;
}
