#pragma once
#include <string_view>
#include <vector>

#include "data/GiftConfig.h"
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Timers.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/BaseView.h"

/// The chest screen, opened after a finish with the full set of keys: nine closed chests; each tap spends
/// a key and pays coins drawn with weights from the prize row of the player's rank, each prize once. With
/// the keys spent the player refills them for free or leaves for the result screen.
class GiftView : public BaseView, public vx::AnimationEventReceiver {
public:
    static constexpr const char* ClassName = "GiftView";
    /// Chests on the screen.
    static constexpr int BoxCount = 9;
    /// Chests in a row of the grid.
    static constexpr int GridColumns = 3;
    /// Canvas units between two chests of the grid.
    static constexpr float GridGap = 18.f;
    /// Seconds between two chest tips (game time).
    static constexpr float tipsTime = 2.f;
    /// Seconds from a tap to the opened chest showing its coins.
    static constexpr float OpenTime = 1.f;
    /// Seconds from running out of keys to the no-thanks button.
    static constexpr float NoThanksDelay = 5.f;

    vx::Ref<vx::Transform> title1;                    ///< "Panel/Top/Title1": the winner's title
    vx::Ref<vx::Transform> title2;                    ///< "Panel/Top/Title2": everyone else's
    int rank = 0;                                     ///< the player's rank in the race just finished
    vx::Ref<vx::Transform> gridTrans;                 ///< "Panel/Grid": parent of the chests
    vx::Ref<vx::Transform> itemTemplate;              ///< "Panel/Item": one chest cell, copied nine times
    std::vector<int> giftList;                        ///< coins still in the chests
    std::vector<int> weightList;                      ///< drawing weight of each entry of giftList
    const GiftConfig* config = nullptr;               ///< the prize row in use
    vx::Ref<vx::SceneObject> panelGO;                 ///< "Panel"
    std::vector<vx::Ref<vx::Image>> keys;             ///< "keys": its own image first, then the key icons
    vx::Ref<vx::Button> noThanksBtn;                  ///< "NoThanksBtn": leave to the result screen
    vx::Ref<vx::Button> getKeyBtn;                    ///< "GetkeysBtn": refill the keys
    vx::Ref<vx::Transform> keyCountTrans;             ///< "keys"
    std::vector<vx::Ref<vx::Transform>> tipsBoxList;  ///< cells not yet opened, in tip order
    float nextTipsTime = 0.f;                         ///< seconds until the next tip
    vx::TimerHandle showNoThanksBtn;                  ///< the pending display of the no-thanks button
    int tipsCount = 0;                                ///< tips played so far

    /// Binds the widgets (a missing one is a content error), reads the rank, fills the prizes, builds the
    /// grid.
    void OnCreate() override;
    /// Chest tips every tipsTime seconds while chests are closed.
    void OnFrame() override;
    /// Opens the chest of `box` for one key and pays its prize; nothing without a key.
    void BoxClick(vx::Button* box);
    /// Closes this screen and opens the result screen.
    void NoThanksBtnClick();
    /// Refills the keys (free, as often as they run out) and hides both buttons again.
    void GetKeyBtnClick();
    /// Grays the key icons above the count `value`.
    void OnBoxKeyChange(int value);
    /// The opening animation ended: its animator is switched off.
    void AnimEnd();
    /// The base close, then stops listening to the key count.
    void Close() override;
    /// "AnimEnd" from the window's own animation.
    void OnAnimationEvent(std::string_view name, const vx::AnimationEventArg& arg) override;

private:
    void SetupCell(vx::Transform* cell, int index);
    void PlayTip();
    bool _leaving = false;
};
