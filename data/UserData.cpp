/*
 * Keeps the player's progress as rows of one key-value store and vets edits to those rows. Getters
 * go back to the store on each call, so an outside change shows at the next read, with two
 * exceptions: the tutorial flag once it is true, and the coin count while race coins are pending.
 * Those coins collect in the instance and reach the store through FlushMoney or through the next
 * full coin write. Purchases and rewards group their writes in a batch that commits when its scope
 * ends, and then save.
 */
#include "data/UserData.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <system_error>

#include "data/GameSetting.h"
#include "data/LevelConfig.h"
#include "data/SkinsConfig.h"
#include "platform/core/Log.h"
#include "platform/core/RunState.h"
#include "platform/store/KeyValueStore.h"

namespace {

std::unique_ptr<UserData> s_inst;
bool s_tutorials = false;  // only ever goes from false to true
// The variable exists only so that the registration runs during static initialisation. Dropping
// the instance also drops its event subscribers and any coins still pending, so FlushMoney has to
// come first if those are to be kept.
[[maybe_unused]] const bool s_afresh = vx::RunState::OnStartAfresh([] {
    s_inst.reset();
    s_tutorials = false;
});

vx::KeyValueStore& Store() {
    return vx::KeyValueStore::Main();
}

constexpr std::string_view GoodsPrefix = "GoodsName_";

std::string GoodsKey(std::string_view item) {
    std::string k(GoodsPrefix);
    k += item;
    return k;
}

// The sum is taken in 64 bits because int overflow is undefined: INT_MAX plus 1 stays at INT_MAX
// instead of wrapping.
int SaturatingAdd(int a, int b) {
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, INT_MIN, INT_MAX));
}

// A stored value for logs and messages: cut to a sane length, control characters shown as escapes.
std::string Shown(std::string_view text) {
    constexpr size_t Most = 64;
    std::string out;
    for (size_t i = 0; i < text.size() && i < Most; ++i) {
        // Without the unsigned type, bytes above 0x7f could turn negative, pass the control test
        // and index Hex out of bounds. A line feed (0x0A) has the halves 0 and 10 and comes out as
        // \x0A.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            constexpr char Hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += Hex[c >> 4];
            out += Hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    // The full size is given, not the shown one: a value of 100 bytes prints 64 of them, then "...
    // (100 bytes)".
    if (text.size() > Most) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

// The equipped item under `storeKey`, or `fallback` when the stored key names no item of that kind; each
// bad value is reported once, not on every read.
std::string EquippedItem(const char* storeKey, const char* fallback, bool pole) {
    std::string key = Store().GetString(storeKey, fallback);
    const SkinsConfig* row = SkinsConfig::Dic().Find(key);
    // Existence is not enough: a pole's key saved as the skin is refused too. The stored value
    // itself stays untouched.
    if (row && row->isPole == pole) return key;
    // Holds the last bad value for each store key. `fresh` covers an empty stored value, which
    // would otherwise equal the newly made entry and go unreported.
    static std::map<std::string, std::string, std::less<>> s_reported;
    auto [it, fresh] = s_reported.try_emplace(storeKey);
    if (fresh || it->second != key) {
        it->second = key;
        vx::Log::Warn("saved {} \"{}\" names no {}; the game uses \"{}\"", storeKey, Shown(key),
                      pole ? "pole" : "skin", fallback);
    }
    return fallback;
}
}  // namespace

UserData& UserData::Inst() {
    if (!s_inst) s_inst.reset(new UserData());
    return *s_inst;
}

namespace {
// The saved coin count. Another tool may have stored it as a float or as text: a number keeps its meaning
// (the nearest whole count, within the int range); anything else is said once and counts as no coins.
int StoredCoins() {
    const vx::KeyValueStore& store = Store();
    if (!store.Has("Money")) return 0;
    // The clamp has to come before the cast, since converting a double outside the int range is
    // undefined: 12.6 gives 13, and 1e12 gives INT_MAX.
    if (const std::optional<double> n = store.GetNumber("Money"))
        return static_cast<int>(
            std::clamp(std::nearbyint(*n), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
    // Money() comes here on each read without pending coins, so only a changed bad value is logged
    // again.
    static std::string s_reported;
    const std::string stored = store.GetString("Money");
    if (stored != s_reported) {
        s_reported = stored;
        vx::Log::Warn("saved Money \"{}\" is not a number; the game counts 0 coins", Shown(stored));
    }
    return 0;
}
}  // namespace

// The caches start from the store, so the first change event carries the true difference.
UserData::UserData() : money(StoredCoins()), hasBoxKey(Store().GetInt("HasBoxKey", 0)) {}

int UserData::Money() {
    // The store still holds the count from before the race earnings; reading it now would lose
    // them.
    if (moneyPending) return money;
    money = StoredCoins();
    return money;
}

void UserData::AddMoney(int amount) {
    // The inner read refreshes the cache before the setter compares against it, so the event
    // carries this change alone. Pending race coins are part of the sum and get written with it.
    Money(SaturatingAdd(Money(), amount));
}

void UserData::Money(int value) {
    // The cached count is used as it stands, without a fresh read. Cache, flag and store are all
    // updated before the event, so a handler that calls Money() gets the new count.
    const int previous = money;
    money = value;
    moneyPending = false;
    Store().SetInt("Money", value);
    if (!OnMoneyChange.Empty())
        OnMoneyChange.Raise(static_cast<int>(static_cast<int64_t>(value) - static_cast<int64_t>(previous)));
}

// With 100 coins stored, two calls with 5 give 105 and then 110 in memory while the store stays at
// 100. At the int limit the event carries only what was really added.
void UserData::EarnInRace(int coins) {
    const int previous = Money();
    // A store write per coin would cost the frame it is taken in; the finish writes them all at once.
    money =
        static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(previous) + coins, INT32_MIN, INT32_MAX));
    moneyPending = true;
    if (!OnMoneyChange.Empty()) OnMoneyChange.Raise(money - previous);
}

void UserData::FlushMoney() {
    // Tests the pointer instead of calling Inst(), so a flush never creates the instance. No event
    // is raised, because EarnInRace already announced these coins.
    if (!s_inst || !s_inst->moneyPending) return;
    s_inst->moneyPending = false;
    Store().SetInt("Money", s_inst->money);
}

int UserData::HasBoxKey() {
    hasBoxKey = Store().GetInt("HasBoxKey", 0);
    return hasBoxKey;
}

void UserData::HasBoxKey(int value) {
    // A negative setting would put the upper bound below the lower one, which std::clamp does not
    // allow. With a maximum of 3, 5 is stored as 3 and -1 as 0.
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
void UserData::AdvanceLevel() {
    latelyLevel(SaturatingAdd(latelyLevel(), 1));
}

std::string UserData::GetLevelKey(int level) const {
    // The row count is the divisor, so the table needs at least one row, and its keys must run on
    // from 1001 without gaps. With 50 rows, level 51 gives remainder 0 and "1001"; level 0 gives
    // -1, which becomes 49 and "1050".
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
    // Only true is remembered; while the flag is false, each call asks the store again.
    if (s_tutorials) return true;
    s_tutorials = Store().GetInt("Tutorials", 0) == 1;
    return s_tutorials;
}

void UserData::Tutorials(bool /*value*/) {
    s_tutorials = true;
    Store().SetInt("Tutorials", 1);
}

int UserData::GetSkinProgress() {
    return Store().GetInt("GetSkinProgress", 0);
}
void UserData::GetSkinProgress(int value) {
    Store().SetInt("GetSkinProgress", value);
}

std::string UserData::UsedSkinKey() {
    return EquippedItem("UsedSkinKey", "201", false);
}
// The key is stored unchecked; EquippedItem judges it when it is read back.
void UserData::UsedSkinKey(std::string_view key) {
    Store().SetString("UsedSkinKey", key);
}
std::string UserData::UsedPoleKey() {
    return EquippedItem("UsedPoleKey", "101", true);
}
void UserData::UsedPoleKey(std::string_view key) {
    Store().SetString("UsedPoleKey", key);
}

bool UserData::IsOwnGoods(std::string_view key) {
    return Store().GetInt(GoodsKey(key), 0) == 1 || key == "101" || key == "201";
}

namespace {
// Writes made inside it reach the file in one transaction when it ends (also when a throw ends it).
class OneWrite {
public:
    OneWrite() { Store().BeginBatch(); }
    ~OneWrite() { Store().CommitBatch(); }
    // A copy would run the destructor twice and commit twice for one begin.
    OneWrite(const OneWrite&) = delete;
    OneWrite& operator=(const OneWrite&) = delete;
};
}  // namespace

void UserData::BuyGoodsAndUse(std::string_view key, int price) {
    const SkinsConfig& row = SkinsConfig::Get(key);  // an unknown item stores nothing
    {
        OneWrite once;
        // A free item skips the coin write and so raises no OnMoneyChange. Otherwise the event
        // fires here, with the batch still open and the item not yet marked as owned.
        if (price != 0) Inst().AddMoney(-price);
        Store().SetInt(GoodsKey(key), 1);
        if (row.isPole)
            UsedPoleKey(key);
        else
            UsedSkinKey(key);
    }
    // Stands outside the block because the batch commits at the closing brace.
    Store().Save();
}

void UserData::TakeSkinReward(std::string_view key) {
    {
        OneWrite once;
        BuyGoodsAndUse(key);
        GetSkinProgress(0);
    }
    // The save inside BuyGoodsAndUse runs while this outer batch is still open and before the
    // progress is reset, so another one is needed here.
    Store().Save();
}

void UserData::OpenChest(int coins) {
    OneWrite once;
    // Both events, keys first and then coins, are raised before the batch commits.
    HasBoxKey(HasBoxKey() - 1);
    AddMoney(coins);
}

void UserData::SetNoAds() {
    Store().SetInt("IsNoads", 1);
}
bool UserData::IsNoAds() {
    return Store().GetInt("IsNoads", 0) == 1;
}

// A missing row reads as 1, so a new save counts as the first time. The setter ignores its
// argument, and nothing here sets the flag back.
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

namespace {
// The keys the game reads, by type; "GoodsName_" followed by an item key is an int too.
enum class KeyKind { Int, Skin, Pole };
// A key missing from this list is refused by CheckEdit, so a newly stored value needs its entry
// here, spelled as in its store calls. std::less<> allows lookup by string_view without building a
// string.
const std::map<std::string, KeyKind, std::less<>>& KnownKeys() {
    static const std::map<std::string, KeyKind, std::less<>> s_keys = {
        {"Money", KeyKind::Int},
        {"HasBoxKey", KeyKind::Int},
        {"LatelyLevelIndex", KeyKind::Int},
        {"Tutorials", KeyKind::Int},
        {"GetSkinProgress", KeyKind::Int},
        {"UsedSkinKey", KeyKind::Skin},
        {"UsedPoleKey", KeyKind::Pole},
        {"IsNoads", KeyKind::Int},
        {"FristEValuate", KeyKind::Int},
        {"FirstGuideShot", KeyKind::Int},
        {"FirstGuideStop", KeyKind::Int},
        {"FeverGuideVeido", KeyKind::Int},
        {"GameSetting_voice", KeyKind::Int},
        {"GameSetting_music", KeyKind::Int},
        {"GameSetting_vibrate", KeyKind::Int},
        {"isSound2DMute", KeyKind::Int},
        {"isSound2DMuteSoundEffect", KeyKind::Int},
        {"isSound2DMuteBackground", KeyKind::Int},
    };
    return s_keys;
}
}  // namespace

UserData::Edit UserData::CheckEdit(std::string_view key, std::string_view value) {
    Edit edit;
    KeyKind kind = KeyKind::Int;
    // For "GoodsName_201" the part looked up is "201"; the kind stays Int because ownership is
    // stored as a number.
    if (key.starts_with(GoodsPrefix)) {
        if (!SkinsConfig::Dic().Find(key.substr(GoodsPrefix.size()))) {
            edit.refusal = "\"" + Shown(key) + "\" names no item of the shop";
            return edit;
        }
    } else if (auto it = KnownKeys().find(key); it != KnownKeys().end()) {
        kind = it->second;
    } else {
        edit.refusal = "unknown key \"" + Shown(key) + "\"";
        return edit;
    }
    if (kind == KeyKind::Int) {
        const char* first = value.data();
        const char* last = first + value.size();
        // Parsing stops at the first character that does not fit, so "12a" yields 12 with `end` at
        // the "a" and is refused. "99999999999" is consumed whole but out of range, which earns
        // the message about the range. A refused edit may still carry a number, so callers must
        // look at `refusal` first.
        const auto [end, ec] = std::from_chars(first, last, edit.number);
        if (!value.empty() && end == last && ec == std::errc::result_out_of_range)
            edit.refusal = "\"" + Shown(value) + "\" is outside the integer range -2147483648 to 2147483647";
        else if (value.empty() || end != last || ec != std::errc())
            edit.refusal = "\"" + Shown(key) + "\" takes a whole number, not \"" + Shown(value) + "\"";
        else if (key == "LatelyLevelIndex" && edit.number < 1)
            edit.refusal = "\"LatelyLevelIndex\" counts levels from 1, not " + Shown(value);
        return edit;
    }
    const bool pole = kind == KeyKind::Pole;
    const SkinsConfig* row = SkinsConfig::Dic().Find(value);
    if (!row || row->isPole != pole)
        edit.refusal = "\"" + Shown(key) + "\" takes the key of a " + (pole ? "pole" : "skin") +
                       " of the shop, not \"" + Shown(value) + "\"";
    // Set for a refused key as well; `refusal` alone tells whether the edit may be stored.
    edit.isText = true;
    return edit;
}
