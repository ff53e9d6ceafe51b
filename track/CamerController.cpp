#include "track/CamerController.h"

#include "platform/assets/ComponentRegistry.h"
#include "race/Protagonist.h"

void CamerController::SetPlayer(Protagonist* p) { player = p; }
void CamerController::RestCamera() { player = nullptr; }
void CamerController::SetBgMat(const glm::vec4& top, const glm::vec4& mid, const glm::vec4& bottom) {
    topColor = top;
    midColor = mid;
    bottomColor = bottom;
}
void CamerController::StartSpeedUp(int) {}
void CamerController::EndSpeedUp(int) {}

VX_REGISTER_COMPONENT(CamerController, "CamerController");
