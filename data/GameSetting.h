#pragma once
#include <memory>

/// Economy tuning asset "GameSetting": pole price, skin-progress unit, coins per vault bar, key limit.
class GameSetting {
public:
    int Height = 2048;           ///< read by no code
    int Width = 1536;            ///< read by no code
    int BuyPoleNeed = 500;       ///< coins to unlock a pole in the skins shop
    int SkinProgressByRank = 5;  ///< skin progress (percent) per race, times a factor of the rank
    int PassVaultAddMoney = 55;  ///< coins for each vault bar cleared
    int MaxKeyCount = 3;         ///< chest keys held at most; a full set opens the chest screen

    /// The held instance: loaded from the tuning asset "GameSetting" on first use, or the defaults above
    /// when there is no such asset; a field of the wrong type is logged and keeps its default.
    static GameSetting& inst();

private:
};
