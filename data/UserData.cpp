#include "data/UserData.h"

#include <algorithm>
#include <cstdint>

#include "data/GameSetting.h"
#include "data/LevelConfig.h"
#include "data/SkinsConfig.h"
#include "platform/store/KeyValueStore.h"

namespace {
vx::KeyValueStore& Store() {
    return vx::KeyValueStore::Main();
}

std::string GoodsKey(std::string_view item) {
    std::string k = "GoodsName_";
    k += item;
    return k;
}
}  // namespace

UserData& UserData::Inst() {
    if (!_inst) _inst.reset(new UserData());
    return *_inst;
}

void UserData::ResetForTests() {
    _inst.reset();
    tutorials = false;
}

// The caches start from the store, so the first change event carries the true difference.
UserData::UserData() : money(Store().GetInt("Money", 0)), hasBoxKey(Store().GetInt("HasBoxKey", 0)) {}

int UserData::Money() {
    if (moneyPending) return money;
    money = Store().GetInt("Money", 0);
    return money;
}

void UserData::Money(int value) {
    const int previous = money;
    money = value;
    moneyPending = false;
    Store().SetInt("Money", value);
    if (!OnMoneyChange.Empty())
        OnMoneyChange.Raise(static_cast<int>(static_cast<int64_t>(value) - static_cast<int64_t>(previous)));
}

void UserData::EarnInRace(int coins) {
    const int previous = Money();
    // A store write per coin would cost the frame it is taken in; the finish writes them all at once.
    money =
        static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(previous) + coins, INT32_MIN, INT32_MAX));
    moneyPending = true;
    if (!OnMoneyChange.Empty()) OnMoneyChange.Raise(money - previous);
}

void UserData::FlushMoney() {
    if (!_inst || !_inst->moneyPending) return;
    _inst->moneyPending = false;
    Store().SetInt("Money", _inst->money);
}

int UserData::HasBoxKey() {
    hasBoxKey = Store().GetInt("HasBoxKey", 0);
    return hasBoxKey;
}

void UserData::HasBoxKey(int value) {
    const int most = std::max(0, GameSetting::inst().MaxKeyCount);
    hasBoxKey = std::clamp(value, 0, most);
    Store().SetInt("HasBoxKey", hasBoxKey);
    OnBoxKeyChange.Raise(hasBoxKey);
}

int UserData::latelyLevel() {
    return Store().GetInt("LatelyLevelIndex", 1);
}
void UserData::latelyLevel(int value) {
    Store().SetInt("LatelyLevelIndex", value);
}

std::string UserData::GetLevelKey(int level) const {
    const int64_t n = static_cast<int64_t>(LevelConfig::Dic().size());
    // Wraps every counter onto the table; a counter below 1 (an edited save) wraps backwards instead of
    // naming a level that does not exist.
    int64_t r = (static_cast<int64_t>(level) - 1) % n;
    if (r < 0) r += n;
    return std::to_string(1001 + r);
}

std::string UserData::GetLevel(int level) const {
    return LevelConfig::Get(GetLevelKey(level)).jsonIndex;
}

bool UserData::Tutorials() {
    if (tutorials) return true;
    tutorials = Store().GetInt("Tutorials", 0) == 1;
    return tutorials;
}

void UserData::Tutorials(bool /*value*/) {
    tutorials = true;
    Store().SetInt("Tutorials", 1);
}

int UserData::GetSkinProgress() {
    return Store().GetInt("GetSkinProgress", 0);
}
void UserData::GetSkinProgress(int value) {
    Store().SetInt("GetSkinProgress", value);
}

std::string UserData::UsedSkinKey() {
    return Store().GetString("UsedSkinKey", "201");
}
void UserData::UsedSkinKey(std::string_view key) {
    Store().SetString("UsedSkinKey", key);
}
std::string UserData::UsedPoleKey() {
    return Store().GetString("UsedPoleKey", "101");
}
void UserData::UsedPoleKey(std::string_view key) {
    Store().SetString("UsedPoleKey", key);
}

bool UserData::IsOwnGoods(std::string_view key) {
    return Store().GetInt(GoodsKey(key), 0) == 1 || key == "101" || key == "201";
}

void UserData::BuyGoodsAndUse(std::string_view key) {
    const SkinsConfig& row = SkinsConfig::Get(key);  // an unknown item stores nothing
    Store().SetInt(GoodsKey(key), 1);
    if (row.isPole)
        UsedPoleKey(key);
    else
        UsedSkinKey(key);
    Store().Save();
}

void UserData::SetNoAds() {
    Store().SetInt("IsNoads", 1);
}
bool UserData::IsNoAds() {
    return Store().GetInt("IsNoads", 0) == 1;
}

bool UserData::IsFristEValuate() {
    return Store().GetInt("FristEValuate", 1) == 1;
}
void UserData::IsFristEValuate(bool /*value*/) {
    Store().SetInt("FristEValuate", 0);
}
bool UserData::IsFirstGuideShot() {
    return Store().GetInt("FirstGuideShot", 1) == 1;
}
void UserData::IsFirstGuideShot(bool /*value*/) {
    Store().SetInt("FirstGuideShot", 0);
}
int UserData::IsFirstGuideStop() {
    return Store().GetInt("FirstGuideStop", 0);
}
void UserData::IsFirstGuideStop(int value) {
    Store().SetInt("FirstGuideStop", value);
}
bool UserData::isFeverGuide() {
    return Store().GetInt("FeverGuideVeido", 1) == 1;
}
void UserData::isFeverGuide(bool /*value*/) {
    Store().SetInt("FeverGuideVeido", 0);
}
