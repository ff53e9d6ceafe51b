/*
 * Boots the run from the first scene. KeepAlive comes before LoadScene, so that this object, which
 * carries the sound and ad components, outlasts the change to the game scene.
 */
#include "race/InitScene.h"

#include "audio/Sound3DController.h"
#include "audio/SoundEntity.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/ui/Input.h"
#include "services/ADSManager.h"
#include "services/AppsFlyerEventHelper.h"
#include "services/CommonString.h"
#include "services/FacebookEventHelper.h"

void InitScene::OnCreate() {
    inst = this;
    Sound3DController::boot = this;
    vx::Engine::Get().KeepAlive(Object());
    Object()->AddComponent<SoundEntity>();
    vx::Engine::Get().LoadScene("GameScene");
    AppsFlyerEventHelper::Init(CommonString::THIS_APP_ID(), CommonString::PACKAGE_NAME());
    Object()->AddComponent<ADSManager>();
    vx::Input::Get().multiTouch = false;
}

void InitScene::OnAppPause(bool paused) {
    // Fires on the return to the foreground, not on the way out.
    if (!paused) FacebookEventHelper::TrackAppActivateEvent();
}

VX_REGISTER_COMPONENT(InitScene, "InitScene");
