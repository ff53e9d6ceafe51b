#include "ui/GameUIView.h"

#include <algorithm>
#include <charconv>

#include "data/GameSetting.h"
#include "data/StaticUtils.h"
#include "data/UserData.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCamera.h"
#include "platform/ui/UiSystem.h"
#include "race/GameStage.h"
#include "ui/PauseView.h"
#include "ui/RacerMarker.h"
#include "ui/TitleView.h"
#include "ui/UIManager.h"

namespace {

/// Component T at `path` under `parent`; a content error naming the window and the path when absent.
template <class T>
T& Bind(const vx::Transform* parent, std::string_view path) {
    if (T* c = BaseView::Find<T>(parent, path)) return *c;
    throw vx::ContentError(parent->Object()->Path() + ": the race HUD has no fitting widget at \"" +
                           std::string(path) + "\"");
}

/// Writes `value` in decimal into `label` only when it differs from `shown`; short numbers fit the
/// string's own buffer, so this never allocates.
void ShowNumber(vx::Text& label, int& shown, int value) {
    if (shown == value) return;
    shown = value;
    // The longest int, -2147483648, takes 11 characters, so the conversion can't run out of room
    // and its error code is not consulted.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    label.text.assign(digits, end);
}

/// The rectangle of `popup` in its parent's frame with its pivot at its anchored position (popups are
/// anchored at one point, the frame's centre).
vx::UiRect PopupRect(const vx::RectTransform& popup, const vx::RectTransform& frame) {
    const glm::vec3 scale = popup.GetTransform()->LocalScale();
    const glm::vec2 size =
        (frame.LocalRect().Size() * (popup.anchorMax - popup.anchorMin) + popup.sizeDelta) *
        glm::abs(glm::vec2(scale.x, scale.y));
    const glm::vec2 lo = popup.anchoredPosition - size * popup.pivot;
    return {lo, lo + size};
}

bool Overlap(const vx::UiRect& a, const vx::UiRect& b, float gap) {
    return a.min.x < b.max.x + gap && b.min.x < a.max.x + gap && a.min.y < b.max.y + gap &&
           b.min.y < a.max.y + gap;
}

/// The shift that brings `popup`, with its pivot at `at` in its parent's frame, whole inside the frame
/// less GameUIView::PopupMargin on each side; a popup wider or taller than that is centred on that axis.
glm::vec2 KeepInside(const vx::RectTransform& popup, const vx::RectTransform& frame, const glm::vec2& at) {
    const vx::UiRect area = frame.LocalRect();
    const glm::vec2 lo = area.min + GameUIView::PopupMargin;
    const glm::vec2 hi = area.max - GameUIView::PopupMargin;
    const glm::vec3 scale = popup.GetTransform()->LocalScale();
    const glm::vec2 size = (area.Size() * (popup.anchorMax - popup.anchorMin) + popup.sizeDelta) *
                           glm::abs(glm::vec2(scale.x, scale.y));
    const glm::vec2 below = size * popup.pivot;  // from the pivot to the lower-left corner
    const glm::vec2 above = size - below;        // from the pivot to the upper-right corner
    glm::vec2 shift(0.f);
    for (int a = 0; a < 2; ++a) {
        if (size[a] > hi[a] - lo[a])
            shift[a] = (lo[a] + hi[a]) * 0.5f - (at[a] - below[a] + size[a] * 0.5f);
        else if (at[a] - below[a] < lo[a])
            shift[a] = lo[a] - (at[a] - below[a]);
        else if (at[a] + above[a] > hi[a])
            shift[a] = hi[a] - (at[a] + above[a]);
    }
    return shift;
}

}  // namespace

void GameUIView::OnCreate() {
    vx::Transform* root = GetTransform();
    levelNum = &Bind<vx::Text>(root, "LevelNum/Text");
    rankNum = &Bind<vx::Text>(root, "RankNum");
    rankStrText = &Bind<vx::Text>(root, "RankNum/Text");
    progress = &Bind<vx::Image>(root, "Progress/progress");
    _frame = &Bind<vx::RectTransform>(root, "PlayerNameList");
    playerNameList = _frame->GetTransform();
    playerNameTemplate = Bind<vx::RectTransform>(root, "PlayerNameList/PlayerName").GetTransform();
    addMoneyTrans = &Bind<vx::RectTransform>(root, "AddMoney");
    perfectJumpTrans = Bind<vx::RectTransform>(root, "PerfectJump").GetTransform();
    perfectText = &Bind<vx::Text>(root, "PerfectJump/Text");
    vx::Text* amount = addMoneyTrans->Object()->GetComponentInChildren<vx::Text>(true);
    if (!amount) throw vx::ContentError(Object()->Path() + ": the race HUD needs a label under \"AddMoney\"");
    _bound = true;
    playerMark = Find<RacerMarker>(root, "PlayerNameList/PlayerMark");
    if (playerMark) playerMark->autoPlace = false;
    pauseBtn = Find<vx::Button>(root, "PauseBtn");
    if (pauseBtn) pauseBtn->onClick.Add([] { PauseView::Open(); }, this);

    progress->fillAmount = 0.f;
    amount->text = "+" + std::to_string(GameSetting::inst().PassVaultAddMoney);
    OpeniPhoneX();
}

void GameUIView::OnFirstFrame() {
    if (!_bound) return;
    StaticUtils::SetString(levelNum.Get(), "@level", UserData::latelyLevel());
    // The title bar shows the chest keys during the race.
    if (TitleView* title = TitleView::inst.Get()) title->SetKeyTrans(true);
    GameStage* stage = GameStage::curInst.Get();
    if (!stage || stage->pList.empty()) return;
    const auto& racers = stage->pList;
    for (size_t k = 1; k < racers.size(); ++k) {
        vx::SceneObject* tag =
            vx::Engine::Get().Instantiate(*playerNameTemplate->Object(), playerNameList.Get());
        tag->SetActive(true);
        NameTag cached;
        cached.rect = tag->GetComponent<vx::RectTransform>();
        if (!cached.rect) throw vx::ContentError(tag->Path() + ": a name tag needs a UI rectangle");
        cached.lvText = &Bind<vx::Text>(tag->GetTransform(), "LvText");
        if (const Protagonist* rival = racers[k].Get()) {
            Bind<vx::Text>(tag->GetTransform(), "Text").text = rival->Data().name;
            Bind<vx::Image>(tag->GetTransform(), "Image").color = rival->Data().color;
        }
        playerNames.emplace_back(tag->GetTransform());
        _tags.push_back(cached);
    }
    // Ranks run from 1 to the number of racers; each suffix is looked up on its first showing.
    _suffixes.assign(racers.size() + 1, std::string());
    _suffixKnown.assign(racers.size() + 1, false);
    if (const Protagonist* player = racers[0].Get()) startPos = player->GetTransform()->Position().z;
    CollectPills();
}

void GameUIView::CollectPills() {
    _pills.clear();
    vx::Transform* root = GetTransform();
    for (const char* path : {"LevelNum", "Progress", "RankNum", "RankNum/Text", "PerfectJump", "PauseBtn"})
        if (auto* r = Find<vx::RectTransform>(root, path)) _pills.emplace_back(r);
    if (TitleView* title = TitleView::inst.Get())
        for (const char* path : {"Money", "keyCount"})
            if (auto* r = Find<vx::RectTransform>(title->GetTransform(), path)) _pills.emplace_back(r);
    _taken.reserve(_pills.size() + _tags.size() + 2);
}

void GameUIView::KeepClear(vx::RectTransform& popup) {
    vx::UiRect r = PopupRect(popup, *_frame);
    // Each slide moves the popup below what it hit, so a few rounds settle it; the cap bounds the work.
    for (int round = 0; round < 8; ++round) {
        bool moved = false;
        for (const vx::UiRect& t : _taken) {
            if (!Overlap(r, t, PopupGap)) continue;
            const float down = r.max.y - (t.min.y - PopupGap);
            r.min.y -= down;
            r.max.y -= down;
            popup.anchoredPosition.y -= down;
            moved = true;
        }
        if (!moved) break;
    }
    popup.anchoredPosition += KeepInside(popup, *_frame, popup.anchoredPosition);
    _taken.push_back(PopupRect(popup, *_frame));
}

// The result refers into _suffixes, so a later call that grows the vector can invalidate it; the
// caller copies it at once. The rank must not be negative, as the cast would turn it into a huge
// index; ShowPlayerRank filters those out.
const std::string& GameUIView::RankSuffix(int rank) {
    const auto i = static_cast<size_t>(rank);
    if (i >= _suffixes.size()) {
        _suffixes.resize(i + 1);
        _suffixKnown.resize(i + 1, false);
    }
    if (!_suffixKnown[i]) {
        _suffixes[i] = StaticUtils::Language("rank_" + std::to_string(rank));
        _suffixKnown[i] = true;
    }
    return _suffixes[i];
}

void GameUIView::ShowPlayerRank(int rank) {
    // Rank 0: the stage has not ranked the racers yet.
    if (rank <= 0 || rank == _shownRank) return;
    // This also stores the rank in _shownRank, so the next call with the same rank returns early
    // and the suffix isn't assigned again.
    ShowNumber(*rankNum, _shownRank, rank);
    rankStrText->text = RankSuffix(rank);
}

void GameUIView::OnFrame() {
    if (!_bound) return;
    GameStage* stage = GameStage::curInst.Get();
    if (!stage || stage->pList.empty()) return;
    const auto& racers = stage->pList;
    for (size_t k = 1; k < racers.size() && k <= _tags.size(); ++k) {
        NameTag& tag = _tags[k - 1];
        if (!tag.rect) continue;
        if (const Protagonist* rival = racers[k].Get())
            ShowNumber(*tag.lvText, tag.shownRank, rival->Data().rank);
    }
    if (const Protagonist* player = racers[0].Get()) {
        ShowPlayerRank(player->Data().rank);
        const float run = player->GetTransform()->Position().z - startPos;
        const float total = stage->totalDistance;
        progress->fillAmount = total > 0.f ? std::clamp(run / total, 0.f, 1.f) : 0.f;
    }
    if (perfectJumpTrans->Object()->ActiveSelf()) {
        showPerfectTimeDelta -= vx::Time::DeltaTime();
        if (showPerfectTimeDelta <= 0.f) perfectJumpTrans->Object()->SetActive(false);
    }
}

bool GameUIView::UpdatePos(vx::RectTransform& popup, const glm::vec3& world) const {
    if (!_frame) return false;
    glm::vec2 local(popup.anchoredPosition);
    const bool onScreen = RacerMarker::WorldToFrame(*_frame, world, local);
    popup.anchoredPosition = local + KeepInside(popup, *_frame, local);
    return onScreen;
}

void GameUIView::OnLateFrame() {
    if (!_bound) return;
    GameStage* stage = GameStage::curInst.Get();
    if (!stage || stage->pList.empty()) return;
    // The HUD's rectangle as this screen has it: in a run that draws nothing the last layout may be from
    // before this HUD opened. It only moves with the screen's size, so one layout per size will do.
    const glm::ivec2 size(vx::Screen::Width(), vx::Screen::Height());
    if (size != _laidOutFor) {
        vx::UiSystem::Get().Layout(size.x, size.y);
        _laidOutFor = size;
    }
    const auto& racers = stage->pList;
    // Popups keep clear of the pills and of each other: the player's marker first, then the coin popup,
    // then the rivals' tags in list order, each slid below what it would cover.
    _taken.clear();
    const UIManager* ui = UIManager::GetInst(true);
    // A pill shown for the first time since the last layout (the streak popup) has no rectangle yet: lay
    // out once more. Pills never move on their own, so one layout each will do.
    for (const auto& pill : _pills)
        if (pill && pill->Object()->ActiveInHierarchy() && pill->LayoutStamp() == 0) {
            vx::UiSystem::Get().Layout(size.x, size.y);
            break;
        }
    for (const auto& pill : _pills) {
        if (!pill || !pill->Object()->ActiveInHierarchy() || !ui || !ui->m_UICamera) continue;
        const vx::UiRect s = pill->ScreenRect();
        glm::vec2 a, b;
        if (!ui->m_UICamera->ScreenToLocal(*_frame, s.min, a) ||
            !ui->m_UICamera->ScreenToLocal(*_frame, s.max, b))
            continue;
        _taken.push_back({glm::min(a, b), glm::max(a, b)});
    }
    if (RacerMarker* mark = playerMark.Get(); mark && mark->Place())
        if (auto* r = mark->Object()->GetComponent<vx::RectTransform>()) KeepClear(*r);
    if (addMoneyTrans->Object()->ActiveSelf())
        if (const Protagonist* player = racers[0].Get()) {
            UpdatePos(*addMoneyTrans, player->GetTransform()->Position() + AddMoneyOffset);
            KeepClear(*addMoneyTrans);
        }
    for (size_t i = 0; i < _tags.size(); ++i) {
        NameTag& tag = _tags[i];
        if (!tag.rect) continue;
        const Protagonist* rival = i + 1 < racers.size() ? racers[i + 1].Get() : nullptr;
        bool shown = false;
        if (rival && rival->Object()->ActiveSelf()) {
            const glm::vec3 head = rival->GetTransform()->Position() + glm::vec3(0.f, NameTagHeight, 0.f);
            // A rival behind the camera or off screen hides its tag too.
            shown = UpdatePos(*tag.rect, head);
        }
        if (shown) KeepClear(*tag.rect);
        vx::SceneObject* o = tag.rect->Object();
        if (o->ActiveSelf() != shown) o->SetActive(shown);
    }
}

void GameUIView::ShowAddMoney() {
    if (!_bound) return;
    addMoneyTrans->Object()->SetActive(true);
    // Placed at once, so the popup never shows a frame at its old place before the next physics step.
    if (GameStage* stage = GameStage::curInst.Get(); stage && !stage->pList.empty() && stage->pList[0])
        UpdatePos(*addMoneyTrans, stage->pList[0]->GetTransform()->Position() + AddMoneyOffset);
    // The coins of the bar fly from the popup to the title bar's counter (the racer adds them next).
    if (TitleView* title = TitleView::inst.Get();
        title && _frame && UIManager::GetInst(true) && UIManager::GetInst(true)->m_UICamera)
        title->FlyCoins(
            UIManager::GetInst(true)->m_UICamera->LocalToScreen(*_frame, addMoneyTrans->anchoredPosition),
            GameSetting::inst().PassVaultAddMoney);
    StaticUtils::DelayToDo(this, ShowAddMoneyTime, [this] {
        if (addMoneyTrans) addMoneyTrans->Object()->SetActive(false);
    });
    ++passCount;
    perfectJumpTrans->Object()->SetActive(true);
    perfectText->text = std::to_string(passCount);
    showPerfectTimeDelta = ShowPerfectTime;
}

// A streak popup still showing keeps its number and countdown; the next cleared bar then shows 1.
void GameUIView::FailVault() {
    passCount = 0;
}

VX_REGISTER_COMPONENT(GameUIView, "GameUIView");
