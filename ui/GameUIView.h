#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/UiRect.h"
#include "ui/BaseView.h"

class RacerMarker;

namespace vx {
class Button;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace vx

/// The race HUD, open while a race runs: level number, the player's rank with its suffix, the progress
/// bar of the player's distance, a name tag over each rival, the coin popup of a cleared vault bar and
/// the counter of vaults cleared in a row. It reads the stage's racers and changes no game state.
class GameUIView : public BaseView {
public:
    static constexpr const char* ClassName = "GameUIView";
    /// Seconds the vault-streak popup stays after the last cleared bar.
    static constexpr float ShowPerfectTime = 4.f;
    /// Seconds the coin popup stays after each cleared bar.
    static constexpr float ShowAddMoneyTime = 3.f;
    /// World offset of a name tag above its rival's origin, units straight up.
    static constexpr float NameTagHeight = 2.6f;
    /// World offset of the coin popup from the player's origin, units.
    static constexpr glm::vec3 AddMoneyOffset{4.f, 2.f, 0.f};
    /// Canvas units kept between a placed popup and the edge of the HUD's area (inside the notch cut).
    static constexpr float PopupMargin = 16.f;
    /// Canvas units kept between two placed popups, and between a popup and a pill of the HUD.
    static constexpr float PopupGap = 8.f;

    vx::Ref<vx::Text> levelNum;                 ///< "LevelNum/Text"
    vx::Ref<vx::Text> rankNum;                  ///< "RankNum": the player's rank
    vx::Ref<vx::Text> rankStrText;              ///< "RankNum/Text": its ordinal suffix
    vx::Ref<vx::Image> progress;                ///< "Progress/progress", filled 0..1 with the distance run
    vx::Ref<vx::Transform> playerNameList;      ///< parent of the name tags; frame of every placed popup
    vx::Ref<vx::Transform> playerNameTemplate;  ///< "PlayerNameList/PlayerName", inactive
    std::vector<vx::Ref<vx::Transform>> playerNames;  ///< one tag per rival, racer-list order
    vx::Ref<vx::RectTransform> addMoneyTrans;         ///< "AddMoney": the coin popup
    float startPos = 0.f;                             ///< the player's world z at the race start
    vx::Ref<vx::Transform> perfectJumpTrans;          ///< "PerfectJump": the vault-streak popup
    vx::Ref<vx::Text> perfectText;                    ///< "PerfectJump/Text": the streak
    float showPerfectTimeDelta = 0.f;                 ///< seconds before the streak popup hides
    int passCount = 0;                                ///< vault bars cleared in a row
    vx::Ref<RacerMarker> playerMark;  ///< "PlayerNameList/PlayerMark", when the layout has one
    vx::Ref<vx::Button> pauseBtn;     ///< "PauseBtn", when the layout has one: opens the pause

    /// The player's racer cleared a vault bar: shows the coin popup for 3 s of game time (each call
    /// schedules its own hide) and counts the streak up, showing it for 4 s.
    void ShowAddMoney();
    /// The player's racer lost its pole: the streak starts again at 0; nothing changes on screen.
    void FailVault();
    /// Puts the UI rectangle `popup` over a world point as the race camera sees it now, in the frame of
    /// playerNameList, slid just enough to lie whole inside that frame less PopupMargin; false when the
    /// point is behind the camera or off screen (or there is no camera). Uses the last UI layout.
    bool UpdatePos(vx::RectTransform& popup, const glm::vec3& world) const;

    /// Binds the widgets, empties the bar, writes the coin popup's amount, clears the tall-screen notch.
    void OnCreate() override;
    /// Level number, one name tag per rival, the start position.
    void OnFirstFrame() override;
    /// Ranks, progress, the streak popup's countdown; allocates nothing when steady.
    void OnFrame() override;
    /// Places the name tags and the coin popup over their racers from this frame's camera (the camera's
    /// blender, made before any HUD, has posed it earlier in this late step) and shows a tag only while
    /// its rival is switched on and its head is on screen.
    void OnLateFrame() override;

private:
    /// What a name tag needs every frame, looked up once when the tag is made.
    struct NameTag {
        vx::Ref<vx::RectTransform> rect;
        vx::Ref<vx::Text> lvText;
        int shownRank = -1;
    };
    void ShowPlayerRank(int rank);
    /// The pills a popup keeps clear of (the HUD's own and the title bar's), in playerNameList's frame.
    void CollectPills();
    /// Slides `popup` down below every pill and every popup placed before it this frame that it would
    /// cover, then keeps it inside the frame; records its rectangle as placed.
    void KeepClear(vx::RectTransform& popup);
    const std::string& RankSuffix(int rank);

    bool _bound = false;  // every widget found; a template without them draws nothing and logs once
    glm::ivec2 _laidOutFor{-1, -1};     // screen size of the last layout this HUD asked for
    vx::Ref<vx::RectTransform> _frame;  // playerNameList's rectangle
    std::vector<NameTag> _tags;
    std::vector<std::string> _suffixes;  // by rank, looked up on the rank's first showing
    std::vector<bool> _suffixKnown;
    int _shownRank = -1;
    std::vector<vx::Ref<vx::RectTransform>> _pills;  // HUD and title-bar widgets popups keep clear of
    std::vector<vx::UiRect> _taken;                  // this frame's pills and placed popups (frame space)
};
