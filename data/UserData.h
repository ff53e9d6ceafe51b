#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Event.h"

/// The player's saved progress: coins, chest keys, level counter, tutorial flag, skin progress, owned and
/// equipped items, no-ads flag. Every value is read from and written to the persistent store at once, but
/// for the coins earned during a race: they are kept in memory until FlushMoney (the finish, an app pause,
/// the end of the run). Only the coin and key counts are cached, for the change events. Main thread only.
class UserData {
public:
    /// The single instance, created on first use.
    static UserData& Inst();

    /// Coins owned (store "Money", default 0), race coins not yet written included.
    int Money();
    /// Stores the coin count and raises OnMoneyChange with the change against the last known count.
    void Money(int value);
    /// Race earnings (coins, vault passes): adds `coins` in memory only and raises OnMoneyChange with them.
    void EarnInRace(int coins);
    /// Writes race earnings kept in memory to the store; nothing when there are none (or no instance).
    static void FlushMoney();
    /// True while race earnings wait for FlushMoney.
    bool MoneyPending() const { return moneyPending; }
    /// Adds `amount` coins (negative: takes them) to the stored count, saturating at the int range.
    void AddMoney(int amount);
    /// Chest keys held (store "HasBoxKey", default 0).
    int HasBoxKey();
    /// Stores the key count clamped to 0..GameSetting::MaxKeyCount and raises OnBoxKeyChange with it.
    void HasBoxKey(int value);
    /// Raised after each coin write with the change (new minus previous count).
    vx::Event<int> OnMoneyChange;
    /// Raised after each key write with the new, clamped count.
    vx::Event<int> OnBoxKeyChange;

    /// The level counter: number of the level to play next, from 1, unbounded (store "LatelyLevelIndex").
    static int latelyLevel();
    static void latelyLevel(int value);
    /// Counts one more level played: the counter goes up by 1 and stays at the int maximum.
    static void AdvanceLevel();
    /// LevelConfig key of a level counter value: the fifty levels repeat ("1001" to "1050").
    std::string GetLevelKey(int level) const;
    /// Stage template suffix of a level counter value; the stage is "Prefabs/Stage/Stage_" + suffix.
    std::string GetLevel(int level) const;

    /// True once the tutorial has been finished (store "Tutorials" holds 1).
    static bool Tutorials();
    /// Marks the tutorial finished: stores 1 whatever `value` says.
    static void Tutorials(bool value);

    /// Progress toward the next character skin, in percent (store "GetSkinProgress", default 0).
    static int GetSkinProgress();
    static void GetSkinProgress(int value);
    /// Equipped character skin, a SkinsConfig key (store "UsedSkinKey", default "201"); a stored key that
    /// names no skin reads as "201", with one warning.
    static std::string UsedSkinKey();
    static void UsedSkinKey(std::string_view key);
    /// Equipped pole, a SkinsConfig key (store "UsedPoleKey", default "101"); a stored key that names no
    /// pole reads as "101", with one warning.
    static std::string UsedPoleKey();
    static void UsedPoleKey(std::string_view key);
    /// True when the item is owned; the first pole "101" and the first skin "201" always are.
    static bool IsOwnGoods(std::string_view key);
    /// Takes `price` coins, marks the item owned and equips it as pole or skin by its table row, all in one
    /// store transaction (a kill leaves all of it or none), and flushes the store to disk. An unknown key is
    /// a content error and changes nothing.
    static void BuyGoodsAndUse(std::string_view key, int price = 0);
    /// The result screen's skin reward: owns and equips the skin and starts its progress again, in one
    /// store transaction, flushed to disk.
    static void TakeSkinReward(std::string_view key);
    /// Opens a chest: spends one key and pays `coins`, in one store transaction.
    void OpenChest(int coins);
    /// Switches ads off (store "IsNoads" = 1).
    static void SetNoAds();
    /// True when ads are switched off.
    static bool IsNoAds();

    /// First-time guide flags (store "FristEValuate", "FirstGuideShot", "FeverGuideVeido": true while 1,
    /// any write stores 0; "FirstGuideStop": the stored integer).
    static bool IsFristEValuate();
    static void IsFristEValuate(bool value);
    static bool IsFirstGuideShot();
    static void IsFirstGuideShot(bool value);
    static int IsFirstGuideStop();
    static void IsFirstGuideStop(int value);
    static bool isFeverGuide();
    static void isFeverGuide(bool value);

    /// How the save editor may store `value` under `key`: refused (with a one-line reason) unless `key` is
    /// one the game reads and `value` is of its type (a plain decimal int, or the key of an item of the
    /// right kind).
    struct Edit {
        std::string refusal;  ///< why the edit is refused; empty when it may be stored
        bool isText = false;  ///< store `value` as text rather than as `number`
        int number = 0;       ///< the value of an int key
    };
    static Edit CheckEdit(std::string_view key, std::string_view value);

private:
    UserData();
    int money = 0;              // coin count last read or written through this instance
    bool moneyPending = false;  // `money` holds race earnings the store has not seen yet
    int hasBoxKey = 0;          // key count last read or written through this instance
};
