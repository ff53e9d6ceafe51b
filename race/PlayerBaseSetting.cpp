#include "race/PlayerBaseSetting.h"

#include <nlohmann/json.hpp>

#include "platform/assets/AssetStore.h"
#include "platform/core/Log.h"

namespace {

void Read(const nlohmann::json& j, const char* name, float& v) {
    if (j.contains(name) && j[name].is_number()) v = j[name].get<float>();
}
void Read(const nlohmann::json& j, const char* name, int& v) {
    if (j.contains(name) && j[name].is_number_integer()) v = j[name].get<int>();
}
void Read(const nlohmann::json& j, const char* name, glm::vec3& v) {
    if (!j.contains(name)) return;
    const auto& a = j[name];
    if (a.is_array() && a.size() == 3 && a[0].is_number() && a[1].is_number() && a[2].is_number())
        v = {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
    else
        vx::Log::Error("PlayerBaseSetting.{}: three numbers expected; the default stays", name);
}

}  // namespace

PlayerBaseSetting& PlayerBaseSetting::inst() {
    if (_inst) return *_inst;
    _inst = std::make_unique<PlayerBaseSetting>();
    nlohmann::json j;
    if (!vx::AssetStore::Get().LoadTuning("PlayerBaseSetting", j) || !j.is_object()) return *_inst;
    PlayerBaseSetting& s = *_inst;
    Read(j, "normalMoveSpeed", s.normalMoveSpeed);
    Read(j, "normalMoveForce", s.normalMoveForce);
    Read(j, "beatBack", s.beatBack);
    Read(j, "jumpSpeed", s.jumpSpeed);
    Read(j, "doubleJumpSpeed", s.doubleJumpSpeed);
    Read(j, "poleJumpSpeed", s.poleJumpSpeed);
    Read(j, "ReviveDistance", s.ReviveDistance);
    Read(j, "speedUpValue", s.speedUpValue);
    Read(j, "speedUpTime", s.speedUpTime);
    Read(j, "speedUpAddFeildView", s.speedUpAddFeildView);
    Read(j, "TrebboRatioConst", s.TrebboRatioConst);
    Read(j, "ThinkTime", s.ThinkTime);
    Read(j, "JumpOdds", s.JumpOdds);
    Read(j, "doubleJump", s.doubleJump);
    Read(j, "jumpTodoubleDelay", s.jumpTodoubleDelay);
    Read(j, "surpassUserRatio", s.surpassUserRatio);
    Read(j, "surpassDistance", s.surpassDistance);
    Read(j, "surpassDistanceMax", s.surpassDistanceMax);
    Read(j, "surpassDelayMin", s.surpassDelayMin);
    Read(j, "surpassDelayMax", s.surpassDelayMax);
    return s;
}

void PlayerBaseSetting::ResetForTests() { _inst.reset(); }
