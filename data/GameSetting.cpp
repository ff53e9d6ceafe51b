/*
 * Registers the tuning fields by name and holds the one settings instance, loaded on first use.
 */
#include "data/GameSetting.h"

#include <utility>

#include "platform/assets/AssetStore.h"
#include "platform/assets/TuningType.h"

VX_REGISTER_TUNING(GameSetting, "GameSetting", [](vx::FieldList<GameSetting>& f) {
    f.Field("Height", &GameSetting::Height)
        .Field("Width", &GameSetting::Width)
        .Field("BuyPoleNeed", &GameSetting::BuyPoleNeed)
        .Field("SkinProgressByRank", &GameSetting::SkinProgressByRank)
        .Field("PassVaultAddMoney", &GameSetting::PassVaultAddMoney)
        .Field("MaxKeyCount", &GameSetting::MaxKeyCount);
});

GameSetting& GameSetting::inst() {
    if (!_inst) {
        // The instance is stored only after loading returns, so an exception leaves none held and
        // the next call tries again.
        auto fresh = std::make_unique<GameSetting>();
        vx::AssetStore::Get().LoadTuning(*fresh);
        _inst = std::move(fresh);
    }
    return *_inst;
}

// References obtained earlier from inst() dangle after this.
void GameSetting::ResetForTests() {
    _inst.reset();
}
