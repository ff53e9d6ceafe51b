/*
 * Mirrors the coin total and key count of UserData in the title bar. OnCreate resolves the child
 * nodes, subscribes to both change events and shows the current values once, so the bar is right
 * before the first change arrives; from then on the two handlers do the updating. A missing key
 * group, coin counter or coin text stops creation with a ContentError.
 */
#include "ui/TitleView.h"

#include "data/UserData.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace {
constexpr glm::vec3 s_pulseScale{1.2f, 1.1f, 1.f};
constexpr float s_pulseTime = 0.2f;

// Throws instead of returning null, so OnCreate can use the result unchecked, and names the
// parent's path to help find the faulty layout.
vx::Transform* Child(vx::Transform* parent, const char* path) {
    vx::Transform* t = parent->Find(path);
    if (!t) throw vx::ContentError(parent->Object()->Path() + ": no child \"" + path + "\"");
    return t;
}
}  // namespace

void TitleView::OnCreate() {
    inst = this;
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
    moneyText->text = FormatMoney(user.Money());
    user.OnBoxKeyChange.Add(this, &TitleView::OnBoxKeyChange);
    // Must come after keys is filled, because the handler walks that list.
    OnBoxKeyChange(user.HasBoxKey());
}

void TitleView::OnDestroyed() {
    if (inst.Get() == this) inst = nullptr;
    BaseView::OnDestroyed();
}

void TitleView::SetKeyTrans(bool active) {
    if (vx::Transform* t = keyCountTrans.Get()) t->Object()->SetActive(active);
}

std::string TitleView::FormatMoney(int money) {
    const std::string s = std::to_string(money);
    const int n = static_cast<int>(s.size());
    if (n <= 3) return s;
    // Three significant digits; the point sits where the thousands (k) or ten-thousands (w) begin.
    const int point = n <= 6 ? n - 3 : n - 5;
    // Digits past the third are cut, not rounded: 1999 has four digits, so point is 1 and the text
    // becomes "1.99k". For 123456 point is 3, the end of the kept digits, so no point is inserted
    // and the text is "123k".
    std::string out = s.substr(0, 3);
    if (point == 1 || point == 2) out.insert(static_cast<size_t>(point), ".");
    out += n <= 6 ? "k" : "w";
    return out;
}

void TitleView::OnMoneyUpdate(int /*value*/) {
    if (vx::Text* label = moneyText.Get()) label->text = FormatMoney(UserData::Inst().Money());
    vx::Transform* counter = moneyTrans.Get();
    // The text is already updated by now; a missing counter costs only the pulse.
    if (!counter) return;
    // A change during a pulse snaps it to its end, so the new pulse starts from rest.
    vx::Tweens::CompleteAll(counter, false);
    vx::Tweens::Scale(counter, s_pulseScale, s_pulseTime).SetEase(curve);
}

void TitleView::OnBoxKeyChange(int value) {
    const vx::Material* gray = UIManager::UIGrayMat();
    // Index 0 is the group's own image, so icon k sits at index k. With value 2, indexes 0 to 2
    // show in colour and 3 onwards turn gray; a count of 0 leaves only index 0 in colour.
    for (size_t i = 0; i < keys.size(); ++i)
        if (vx::Image* img = keys[i].Get()) img->material = value < static_cast<int>(i) ? gray : nullptr;
}

VX_REGISTER_COMPONENT(TitleView, "TitleView",
                      [](vx::FieldList<TitleView>& f) { f.Field("curve", &TitleView::curve); });
