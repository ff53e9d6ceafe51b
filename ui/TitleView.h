#pragma once
#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/tween/AnimationCurve.h"
#include "ui/BaseView.h"

namespace vx {
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace vx

/// The title bar: the player's coins and, at times, the chest keys held. A permanent part of the game
/// scene's UI, never opened or closed; it follows the saved progress through its change events.
class TitleView : public BaseView {
public:
    static constexpr const char* ClassName = "TitleView";

    /// The title bar; set when it is created, none once it is destroyed.
    static inline vx::Ref<TitleView> inst;
    /// The group of key icons ("keyCount").
    vx::Ref<vx::Transform> keyCountTrans;
    /// The group's own image first, then the key icons of its children (active ones, hierarchy order).
    std::vector<vx::Ref<vx::Image>> keys;
    /// The coin text ("Money/Text").
    vx::Ref<vx::Text> moneyText;
    /// The coin counter ("Money"), which pulses on each change.
    vx::Ref<vx::Transform> moneyTrans;
    /// Easing of the pulse toward (1.2, 1.1, 1); a curve that rises and falls back to 0 swells and settles.
    vx::AnimationCurve curve;

    /// Shows or hides the key icon group.
    void SetKeyTrans(bool active);
    /// Coin text: up to three digits, then "k" for thousands and "w" for ten-thousands (12345 -> "12.3k").
    static std::string FormatMoney(int money);
    /// The same into `out` (at least 8 characters); returns the length. Never allocates.
    static size_t FormatMoney(int money, char* out);

    /// Coins that fly, in flight.
    static constexpr int MaxFlyers = 8;
    /// Seconds (real time) of one coin's flight.
    static constexpr float FlightTime = 0.6f;
    /// Seconds between two coins leaving.
    static constexpr float FlightStagger = 0.05f;
    /// Coins earned at screen pixel `from` fly to the counter, and the counter counts up from what it
    /// shows to the saved coins (the change itself may come at once or right after) while they fly. Call it
    /// before adding the coins. Runs on real time; allocates nothing once the window is made.
    void FlyCoins(const glm::vec2& from, int amount);
    /// The same from a world point as the race camera sees it (a coin picked up on the track); nothing
    /// when there is no camera or the point is behind it.
    void FlyCoinsFromWorld(const glm::vec3& from, int amount);
    /// The player's racer picked up a coin at `from`: one coin flies from there.
    void OnCoinPicked(glm::vec3 from);
    /// Coins in the air now.
    int CoinsInFlight() const;
    /// The amount the counter shows (counting up while coins fly).
    int ShownMoney() const { return _shownMoney; }
    /// Coin change handler (the change itself is ignored): new text and a fresh pulse.
    void OnMoneyUpdate(int value);
    /// Key count handler: key icon k shows in colour exactly when at least k keys are held.
    void OnBoxKeyChange(int value);

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    struct Flyer {
        vx::Ref<vx::RectTransform> rect;
        glm::vec2 from{0.f}, to{0.f};
        float delay = 0.f, t = 0.f;
        bool live = false;
    };
    void ShowMoney(int value);
    std::array<Flyer, MaxFlyers> _flyers;
    vx::Ref<vx::RectTransform> _icon;  // "Money/Icon": where coins land
    int _shownMoney = 0;
    int _countFrom = 0;
    float _countTime = 0.f, _countLength = 0.f;  // the count-up runs while _countTime < _countLength
};
