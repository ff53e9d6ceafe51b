/*
 * Keeps the coin counter and key icons in step with UserData, and sends copies of the coin icon
 * flying to the counter when coins are earned. Change events drive the text, the pulse and the
 * icons, while OnFrame moves the flying coins and counts the number up. FlyCoins starts both from
 * a fixed pool made in OnCreate. As long as the count-up runs it owns the displayed number, and
 * OnMoneyUpdate leaves the text alone; at other times a change is shown at once.
 */
#include "ui/TitleView.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "data/UserData.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCamera.h"
#include "race/Protagonist.h"
#include "ui/UIManager.h"

namespace {
constexpr glm::vec3 s_pulseScale{1.2f, 1.1f, 1.f};
constexpr float s_pulseTime = 0.2f;

// Stops set-up with an error naming parent and path, so callers can use the result without a null
// check.
vx::Transform* Child(vx::Transform* parent, const char* path) {
    vx::Transform* t = parent->Find(path);
    if (!t) throw vx::ContentError(parent->Object()->Path() + ": no child \"" + path + "\"");
    return t;
}
}  // namespace

void TitleView::OnCreate() {
    inst = this;
    Protagonist::CoinPicked.Add(this, &TitleView::OnCoinPicked);
    OpeniPhoneX();
    keyCountTrans = Child(GetTransform(), "keyCount");
    std::vector<vx::Image*> images;
    keyCountTrans->Object()->GetComponentsInChildren(images);
    keys.assign(images.begin(), images.end());
    moneyTrans = Child(GetTransform(), "Money");
    moneyText = Find<vx::Text>(GetTransform(), "Money/Text");
    if (!moneyText) throw vx::ContentError(Object()->Path() + ": no text at \"Money/Text\"");

    UserData& user = UserData::Inst();
    user.OnMoneyChange.Add(this, &TitleView::OnMoneyUpdate);
    // The event reports only later changes, so the starting amount is shown by hand; the key icons
    // get the same treatment below.
    ShowMoney(user.Money());
    // The coins that fly to the counter: copies of its icon, hidden until a flight.
    _icon = Find<vx::RectTransform>(GetTransform(), "Money/Icon");
    if (_icon)
        for (Flyer& f : _flyers) {
            vx::SceneObject* o = vx::Engine::Get().Instantiate(*_icon->Object(), GetTransform());
            o->SetName("FlyingCoin");
            o->SetActive(false);
            f.rect = o->GetComponent<vx::RectTransform>();
            // Anchored to the middle of the title bar, whose local frame FlyCoins uses for the
            // start and end points.
            f.rect->anchorMin = f.rect->anchorMax = {0.5f, 0.5f};
            f.rect->sizeDelta = {96.f, 96.f};
        }
    user.OnBoxKeyChange.Add(this, &TitleView::OnBoxKeyChange);
    OnBoxKeyChange(user.HasBoxKey());
}

void TitleView::OnDestroyed() {
    // Cleared only if it still points here, so destroying an older title bar does not drop a newer
    // one.
    if (inst.Get() == this) inst = nullptr;
    BaseView::OnDestroyed();
}

void TitleView::SetKeyTrans(bool active) {
    if (vx::Transform* t = keyCountTrans.Get()) t->Object()->SetActive(active);
}

std::string TitleView::FormatMoney(int money) {
    char out[16];
    return std::string(out, FormatMoney(money, out));
}

size_t TitleView::FormatMoney(int money, char* out) {
    char s[16];
    // to_chars writes no terminating zero, so the length comes from the end pointer it returns.
    const int n = static_cast<int>(std::to_chars(s, s + sizeof s, money).ptr - s);
    if (n <= 3) {
        std::copy(s, s + n, out);
        return size_t(n);
    }
    // Three significant digits; the point sits where the thousands (k) or ten-thousands (w) begin.
    const int point = n <= 6 ? n - 3 : n - 5;
    size_t len = 0;
    for (int i = 0; i < 3; ++i) {
        // 1234 has its point at index 1 and reads 1.23k. For 123456 the index is 3, which the loop
        // never reaches, so it reads 123k. Digits are cut, not rounded: 1999 reads 1.99k.
        if (i == point && (point == 1 || point == 2)) out[len++] = '.';
        out[len++] = s[i];
    }
    out[len++] = n <= 6 ? 'k' : 'w';
    return len;
}

void TitleView::ShowMoney(int value) {
    // Remembered even without a label, because FlyCoins starts its count from this value.
    _shownMoney = value;
    char buf[16];
    if (vx::Text* label = moneyText.Get()) label->text.assign(buf, FormatMoney(value, buf));
}

void TitleView::FlyCoins(const glm::vec2& from, int amount) {
    const UIManager* ui = UIManager::GetInst(true);
    auto* frame = Object()->GetComponent<vx::RectTransform>();
    // Leaving here starts no count-up, so the coming coin change is shown at once by
    // OnMoneyUpdate.
    if (!_icon || !ui || !ui->m_UICamera || !frame || amount <= 0) return;
    glm::vec2 a, b;
    if (!ui->m_UICamera->ScreenToLocal(*frame, from, a) ||
        !ui->m_UICamera->ScreenToLocal(*frame, _icon->ScreenCenter(), b))
        return;
    // One coin for one, a few more for more, never more than the pool.
    const int coins = amount <= 1 ? 1 : std::clamp(2 + amount / 25, 2, MaxFlyers);
    // An amount of 100 asks for 2 + 100 / 25 = 6 coins, and 150 or more reaches the limit of 8.
    // Coins still in the air are not reused, so fewer may start.
    int launched = 0;
    for (Flyer& f : _flyers) {
        if (f.live || !f.rect || launched == coins) continue;
        // Spreads the starts over three columns, 36 apart, and two heights, so the coins do not
        // lie on top of each other.
        f.from = a + glm::vec2(float(launched % 3 - 1) * 36.f, float(launched % 2) * 30.f);
        f.to = b;
        f.delay = float(launched) * FlightStagger;
        f.t = 0.f;
        f.live = true;
        f.rect->anchoredPosition = f.from;
        ++launched;
    }
    // The counter counts from what it shows now while the coins are in the air.
    _countFrom = _shownMoney;
    _countTime = 0.f;
    // Lasts until the final coin lands: six coins take 0.6 + 5 * 0.05 = 0.85 seconds. The max
    // keeps the length at one flight when no coin was free.
    _countLength = FlightTime + float(std::max(0, launched - 1)) * FlightStagger;
}

void TitleView::FlyCoinsFromWorld(const glm::vec3& from, int amount) {
    const vx::Camera* cam = vx::Camera::Main();
    if (!cam) return;
    const glm::vec3 screen = cam->WorldToScreenPoint(from);
    // A point behind the camera would still project to some pixel, so only a positive depth starts
    // a flight.
    if (screen.z > 0.f) FlyCoins(glm::vec2(screen), amount);
}

void TitleView::OnCoinPicked(glm::vec3 from) {
    if (inst.Get() == this)
        FlyCoinsFromWorld(from, 1);  // the title bar in use, as when it was asked directly
}

int TitleView::CoinsInFlight() const {
    int n = 0;
    for (const Flyer& f : _flyers) n += f.live ? 1 : 0;
    return n;
}

// Uses unscaled time, so flights and the count-up go on when game time is slowed or stopped.
void TitleView::OnFrame() {
    const float dt = vx::Time::UnscaledDeltaTime();
    for (Flyer& f : _flyers) {
        if (!f.live || !f.rect) continue;
        // A waiting coin is live but still hidden, which keeps a second FlyCoins from taking it.
        if (f.delay > 0.f) {
            f.delay -= dt;
            continue;
        }
        vx::SceneObject* o = f.rect->Object();
        if (!o->ActiveSelf()) o->SetActive(true);
        f.t += dt;
        const float k = std::min(1.f, f.t / FlightTime);
        // Up and over along a bend, faster toward the end, shrinking a little as it lands.
        const float e = vx::Easing::Evaluate(vx::Ease::InQuad, k);
        const glm::vec2 bend = (f.from + f.to) * 0.5f + glm::vec2(-160.f, 120.f);
        // A quadratic Bezier curve: e = 0 gives the start, e = 1 the counter, and the bend pulls
        // the path sideways and up between them.
        const glm::vec2 p = (1.f - e) * (1.f - e) * f.from + 2.f * (1.f - e) * e * bend + e * e * f.to;
        f.rect->anchoredPosition = p;
        // Shrinks from 1 to 0.7 by the end. The scale is set on each moving frame, so a reused
        // coin starts at full size again.
        const float s = 1.f - 0.3f * k;
        f.rect->GetTransform()->SetLocalScale({s, s, 1.f});
        if (k >= 1.f) {
            f.live = false;
            o->SetActive(false);
        }
    }
    if (_countTime < _countLength) {
        _countTime = std::min(_countLength, _countTime + dt);
        // Read afresh each frame, so coins saved after the flight began are still counted in.
        const int target = UserData::Inst().Money();
        const float k = vx::Easing::Evaluate(vx::Ease::OutQuad, _countTime / _countLength);
        // The last frame shows the target itself, free of rounding. Going from 100 to 110, half
        // the time gives an eased 0.75, and 7.5 rounds to 8, so 108 is shown.
        ShowMoney(_countTime >= _countLength
                      ? target
                      : _countFrom + static_cast<int>(std::lround(float(target - _countFrom) * k)));
    }
}

void TitleView::OnMoneyUpdate(int /*value*/) {
    // While coins fly the counter counts up to the new amount on its own; otherwise it shows it at once.
    if (_countTime >= _countLength) ShowMoney(UserData::Inst().Money());
    vx::Transform* counter = moneyTrans.Get();
    if (!counter) return;
    // A change during a pulse snaps it to its end, so the new pulse starts from rest.
    vx::Tweens::CompleteAll(counter, false);
    vx::Tweens::Scale(counter, s_pulseScale, s_pulseTime).SetEase(curve);
}

void TitleView::OnBoxKeyChange(int value) {
    const vx::Material* gray = UIManager::UIGrayMat();
    // With one key held, indices 0 and 1 keep their normal look and index 2 onward turns gray.
    // Clearing the material brings the colour back.
    for (size_t i = 0; i < keys.size(); ++i)
        if (vx::Image* img = keys[i].Get()) img->material = value < static_cast<int>(i) ? gray : nullptr;
}

VX_REGISTER_COMPONENT(TitleView, "TitleView",
                      [](vx::FieldList<TitleView>& f) { f.Field("curve", &TitleView::curve); });
