#include "race/Protagonist.h"

#include "platform/app/Trace.h"
#include "platform/assets/ComponentRegistry.h"
#include "race/GameStage.h"
#include "ui/UIManager.h"

void Protagonist::InitData(const ProtagonistData& d) {
    data = d;
    if (data.aiType == AIType::Player) {
        UIManager* ui = UIManager::GetInst();
        if (ui->TouchEvent) {
            void (Protagonist::*tap)(const vx::PointerEvent&, vx::PointerEventHub&) = &Protagonist::OnPointerClick;
            ui->TouchEvent->onClick.Add(this, tap);
            _subscribed = true;
        }
    }
}

glm::vec3 Protagonist::Velocity() const { return glm::vec3(0.f); }

void Protagonist::StartGame() { bodyState(BodyState::Run); }

int Protagonist::RacerIndex() const {
    GameStage* s = GameStage::curInst.Get();
    if (!s) return -1;
    for (size_t i = 0; i < s->pList.size(); ++i)
        if (s->pList[i].Get() == this) return static_cast<int>(i);
    return -1;
}

void Protagonist::WriteState(BodyState s) {
    if (vx::Trace::Enabled())
        vx::Trace::Emit("state", {{"racer", RacerIndex()}, {"from", BodyStateName(_bodyState)}, {"to", BodyStateName(s)}});
    _bodyState = s;
}

void Protagonist::bodyState(BodyState s) { WriteState(s); }

void Protagonist::OnPointerClick(const vx::PointerEvent&, vx::PointerEventHub&) { OnPointerClick(); }

void Protagonist::OnPointerClick() {
    if (_bodyState == BodyState::Revive || noClickDetlaTime > 0) return;
}

void Protagonist::PlayerSuccess() {
    passEndPoint = true;
    GameStage* stage = GameStage::curInst.Get();
    if (stage) stage->PlayerPassEndPoint(this);
    if (vx::Trace::Enabled()) vx::Trace::Emit("finish", {{"racer", RacerIndex()}, {"rank", data.rank}});
    if (IsPlayer()) {
        if (UIManager* ui = UIManager::GetInst(true); ui && ui->TouchEvent) {
            void (Protagonist::*tap)(const vx::PointerEvent&, vx::PointerEventHub&) = &Protagonist::OnPointerClick;
            ui->TouchEvent->onClick.Remove(this, tap);
            _subscribed = false;
        }
        if (stage) stage->GameSuccess();
    }
}

void Protagonist::OnDestroyed() {
    if (!_subscribed) return;
    if (UIManager* ui = UIManager::GetInst(true); ui && ui->TouchEvent) ui->TouchEvent->onClick.RemoveAll(this);
}

VX_REGISTER_COMPONENT(Protagonist, "Protagonist");
