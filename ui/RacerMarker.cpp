/*
 * Keeps a marker above racer 0 of the current stage, either from the late frame step or when its
 * owner calls Place. Place raises the racer's position by the height, and WorldToFrame turns that
 * point into screen pixels through the main camera and then into the parent's local space through
 * the UI camera. The result moves the marker and switches its children on or off.
 */
#include "ui/RacerMarker.h"

#include <cmath>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCamera.h"
#include "platform/ui/UiSystem.h"
#include "race/GameStage.h"
#include "ui/UIManager.h"

bool RacerMarker::WorldToFrame(const vx::RectTransform& frame, const glm::vec3& world, glm::vec2& local) {
    const vx::Camera* cam = vx::Camera::Main();
    const UIManager* ui = UIManager::GetInst(true);
    if (!cam || !ui || !ui->m_UICamera) return false;
    const glm::vec3 screen = cam->WorldToScreenPoint(world);
    if (!ui->m_UICamera->ScreenToLocal(frame, glm::vec2(screen), local)) return false;
    // The depth test is needed because a point behind the camera can still project inside the
    // screen's bounds. By now the local point has been written, even if the answer is false.
    return screen.z > 0.f && screen.x >= 0.f && screen.y >= 0.f &&
           screen.x <= static_cast<float>(cam->PixelWidth()) &&
           screen.y <= static_cast<float>(cam->PixelHeight());
}

bool RacerMarker::Place() {
    auto* rect = Object()->GetComponent<vx::RectTransform>();
    vx::Transform* parent = GetTransform()->Parent();
    auto* frame = parent ? parent->Object()->GetComponent<vx::RectTransform>() : nullptr;
    const GameStage* stage = GameStage::curInst.Get();
    // No stage or an empty racer list gives no player, which hides the marker by the same path as
    // a racer off screen.
    const Protagonist* player = stage && !stage->pList.empty() ? stage->pList[0].Get() : nullptr;
    bool shown = false;
    if (rect && frame && player && player->Object()->ActiveSelf()) {
        // A frame never laid out yet (a run that draws nothing) gets its first layout here.
        if (frame->LayoutStamp() == 0) vx::UiSystem::Get().Layout(vx::Screen::Width(), vx::Screen::Height());
        glm::vec2 local;
        shown = WorldToFrame(*frame, player->GetTransform()->Position() + glm::vec3(0.f, height, 0.f), local);
        if (shown) {
            const float t = static_cast<float>(vx::Time::RealTime());
            // The sine runs through a full swing in about 1.26 s (2 pi / 5); a bob of 10 moves the
            // marker between 10 units below and 10 above the point.
            rect->anchoredPosition = local + glm::vec2(0.f, bob * std::sin(t * 5.f));
        }
    }
    // Only the marker's children switch, so the marker keeps placing itself while hidden.
    for (int i = 0; i < GetTransform()->ChildCount(); ++i) {
        vx::SceneObject* c = GetTransform()->GetChild(i)->Object();
        // Only a real change is passed on, so the children are not switched again on every frame.
        if (c->ActiveSelf() != shown) c->SetActive(shown);
    }
    return shown;
}

void RacerMarker::OnLateFrame() {
    if (autoPlace) Place();
}

VX_REGISTER_COMPONENT(RacerMarker, "RacerMarker", [](vx::FieldList<RacerMarker>& f) {
    f.Field("height", &RacerMarker::height)
        .Field("bob", &RacerMarker::bob)
        .Field("autoPlace", &RacerMarker::autoPlace);
});
