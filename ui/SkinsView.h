#pragma once
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "ui/BaseView.h"

class PageScroll;
class SkinsConfig;

namespace vx {
class Button;
class RawImage;
class SceneObject;
class Text;
class Transform;
}  // namespace vx

/// The shop over the home screen: page 0 lists the poles, page 1 the character skins, flipped by a swipe
/// or the arrow buttons. Owned items are equipped by a tap (a tap on the item in use leaves the shop);
/// locked poles are won by a lottery for coins; locked skins come from the result screen. Large 3D
/// previews show the pole and the skin in use; the race behind follows the changes when the shop closes.
class SkinsView : public BaseView {
public:
    static constexpr const char* ClassName = "SkinsView";
    /// World position and Euler angles (degrees) of the large preview's render scene.
    static constexpr float RenderPos[3] = {200.f, 0.f, 0.f};
    static constexpr float RenderEuler[3] = {0.f, -100.f, 0.f};
    /// Seconds of game time between two steps of the lottery's highlight.
    static constexpr float LotteryStepTime = 0.1f;
    /// Cue of each step of the lottery's highlight.
    static constexpr const char* LotteryTickSound = "Common:tick";
    /// Orthographic half height of a pole cell's preview camera, units.
    static constexpr float CellCameraSize = 1.f;
    /// Cells in a row of a page.
    static constexpr int GridColumns = 3;
    /// Canvas units between two cells of a page, across and down.
    static constexpr float GridGapX = 24.f, GridGapY = 20.f;

    vx::Ref<vx::Transform> poleGirdTrans;    ///< page 0: child 0 of "Scroll View/Viewport/Content"
    vx::Ref<vx::Transform> skinGirdTrans;    ///< page 1: child 1 of the same
    vx::Ref<vx::Transform> itemPrefab;       ///< "ItemPrefab": one cell of the grids (inactive)
    vx::Ref<vx::Transform> poleSelectTrans;  ///< the cell of the pole in use
    vx::Ref<vx::Transform> skinSelectTrans;  ///< the cell of the skin in use
    vx::Ref<vx::RawImage> skinRawImage;      ///< "SkinBg/RawImage": shows the large preview
    vx::Ref<vx::SceneObject> renderGO;       ///< the large preview's render scene ("Prefabs/SkinRender")
    vx::Ref<vx::Transform> skinPos;          ///< "Point" of the render scene: the skin's mount
    vx::Ref<vx::Transform> polePos;          ///< "PolePoint" of the render scene: the pole's mount
    std::vector<vx::Ref<vx::Transform>> unLockPoleList;  ///< cells of poles not owned, in grid order
    vx::Ref<vx::Button> rightBtn;                        ///< "RightBtn": to the skins page
    vx::Ref<vx::Button> leftBtn;                         ///< "LeftBtn": to the poles page
    vx::Ref<vx::Button> unLockPoleBtn;                   ///< "UnlockBtn": the pole lottery
    vx::Ref<vx::Transform> unlockSkinTrans;              ///< "LockSkin": shown on the skins page
    vx::Ref<vx::Transform> mask;                         ///< "Mask": input blocker during the lottery
    std::string openSkinkey;                             ///< skin in use when the shop opened
    std::string openPolekey;                             ///< pole in use when the shop opened
    vx::Ref<vx::Transform> skinRenderTrans;              ///< the skin model in the large preview
    vx::Ref<vx::Transform> poleRenderTrans;              ///< the pole model in the large preview
    vx::Ref<vx::Text> titleText;                         ///< "Title/Text": the page's title
    vx::Ref<vx::Button> closeBtn;                        ///< "CloseBtn"
    vx::Ref<PageScroll> pageScroll;                      ///< the paging of "Scroll View"

    /// Binds the widgets, builds both grids and the large preview, shows page 0. A missing widget, row
    /// or model is a content error.
    void OnCreate() override;
    /// Page callback: unlock button, skin hint, arrows and title follow the page.
    void OnPageChanged(int page);
    /// A cell's tap: equips an owned item (closing the shop when it is already in use); a locked one shakes.
    void ItemClick(vx::Transform* item, const SkinsConfig& config);
    /// The unlock button: with enough coins pays the price once and runs the lottery; otherwise it
    /// shakes and a toast says the coins are short.
    void UnLockPoleClick();
    /// Shows "Selected" on the cell of the item in use, else "Lock" exactly when the item is not owned.
    void UpdateState(vx::Transform* cell);
    /// Hides the unlock button when every pole is owned, grays it when the coins are short.
    void ChangeUnlockPoleBtn();
    /// Puts the pole in use into the large preview.
    void ShowPoleMode();
    /// Puts the skin in use into the large preview.
    void ShowSkinMode();
    /// Restarts the idle animations of the large preview's models.
    void ShowAni();
    /// True while the lottery's highlight runs.
    bool LotteryRunning() const { return _lottery.Pending(); }
    /// The base close; then the racer behind is re-dressed and the bars re-skinned when the items changed.
    void Close() override;
    /// A lottery cut short by the window going still hands over the prize already paid for.
    void OnDestroyed() override;

private:
    void AddPoleCell(const SkinsConfig& row);
    void AddSkinCell(const SkinsConfig& row);
    void BindCell(vx::Transform* cell, const SkinsConfig& row);
    static void PlaceInGrid(vx::Transform* cell, int index);
    void Shake(vx::Transform* t);
    void LotteryStep();
    void LotteryEnd();
    void SetSelected(vx::Transform* cell, bool on);
    vx::TimerHandle _lottery;
    int _lotteryWinner = -1;
    int _lotterySteps = 0;
    int _lotteryAt = 0;
    std::string _lotteryPrize;  // key of the pole paid for and not yet handed over
    bool _closing = false;
};
