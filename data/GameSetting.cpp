#include "data/GameSetting.h"

#include <cstdint>
#include <utility>

#include "platform/assets/AssetStore.h"
#include "platform/core/Log.h"

GameSetting& GameSetting::inst() {
    if (!_inst) {
        auto fresh = std::make_unique<GameSetting>();
        nlohmann::json j;
        if (vx::AssetStore::Get().LoadTuning("GameSetting", j)) fresh->Read(j);
        _inst = std::move(fresh);
    }
    return *_inst;
}

void GameSetting::ResetForTests() {
    _inst.reset();
}

void GameSetting::Read(const nlohmann::json& j) {
    if (!j.is_object()) {
        vx::Log::Error("tuning asset GameSetting is not an object; the defaults apply");
        return;
    }
    const std::pair<const char*, int GameSetting::*> fields[] = {
        {"Height", &GameSetting::Height},
        {"Width", &GameSetting::Width},
        {"BuyPoleNeed", &GameSetting::BuyPoleNeed},
        {"SkinProgressByRank", &GameSetting::SkinProgressByRank},
        {"PassVaultAddMoney", &GameSetting::PassVaultAddMoney},
        {"MaxKeyCount", &GameSetting::MaxKeyCount},
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        int GameSetting::*member = nullptr;
        for (const auto& [name, m] : fields)
            if (it.key() == name) member = m;
        if (!member) {
            vx::Log::Warn("tuning asset GameSetting: unknown field \"{}\" ignored", it.key());
            continue;
        }
        const nlohmann::json& v = it.value();
        const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= INT32_MAX
                                                 : v.is_number_integer() && v.get<int64_t>() >= INT32_MIN &&
                                                       v.get<int64_t>() <= INT32_MAX;
        if (!fits) {
            vx::Log::Error("tuning asset GameSetting: field \"{}\" needs an integer; it keeps {}", it.key(),
                           this->*member);
            continue;
        }
        this->*member = v.get<int>();
    }
}
