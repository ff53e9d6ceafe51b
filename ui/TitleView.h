#pragma once
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/tween/AnimationCurve.h"
#include "ui/BaseView.h"

namespace vx {
class Image;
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
    /// Coin change handler (the change itself is ignored): new text and a fresh pulse.
    void OnMoneyUpdate(int value);
    /// Key count handler: key icon k shows in colour exactly when at least k keys are held.
    void OnBoxKeyChange(int value);

    void OnCreate() override;
    void OnDestroyed() override;
};
