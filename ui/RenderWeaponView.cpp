#include "ui/RenderWeaponView.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {

/// The raw image's size in canvas units: its own size for a fixed rectangle, else the last layout's.
glm::vec2 ImageSize(const vx::RawImage& image) {
    const auto* rt = image.Object()->GetComponent<vx::RectTransform>();
    if (!rt) throw vx::ContentError("raw image " + image.Object()->Path() + " has no rectangle");
    if (rt->anchorMin == rt->anchorMax) return rt->sizeDelta;
    // A stretched image takes its size from its parents: lay the UI out afresh to know it (at set-up only).
    vx::UiSystem& ui = vx::UiSystem::Get();
    ui.Layout(vx::Screen::Width(), vx::Screen::Height());
    return rt->LayoutStamp() == ui.LayoutStamp() ? rt->LocalRect().Size() : rt->sizeDelta;
}

vx::Camera* FirstCamera(vx::Transform* render) {
    vx::Camera* c = render->Object()->GetComponentInChildren<vx::Camera>(true);
    if (!c) throw vx::ContentError("render scene " + render->Object()->Path() + " has no camera");
    return c;
}

}  // namespace

void RenderWeaponView::InitRenderWeapon(vx::Transform* renderScene, vx::RawImage* image, float cameraSize) {
    if (!renderScene) throw vx::ContentError("RenderWeaponView: no render scene");
    vx::Camera* cam = FirstCamera(renderScene);
    cam->orthographicSize = cameraSize;
    Bind(renderScene, image, cam);
}

void RenderWeaponView::InitRenderWeapon(vx::Transform* renderScene, vx::RawImage* image, vx::Camera* camera) {
    if (!renderScene) throw vx::ContentError("RenderWeaponView: no render scene");
    if (!camera) throw vx::ContentError("RenderWeaponView: no camera for " + renderScene->Object()->Path());
    Bind(renderScene, image, camera);
}

void RenderWeaponView::InitRenderWeapon(vx::Transform* renderScene, vx::RawImage* image) {
    if (!renderScene) throw vx::ContentError("RenderWeaponView: no render scene");
    Bind(renderScene, image, FirstCamera(renderScene));
}

void RenderWeaponView::Bind(vx::Transform* renderScene, vx::RawImage* image, vx::Camera* camera) {
    if (!image) throw vx::ContentError("RenderWeaponView: no raw image");
    const glm::vec2 size = ImageSize(*image);
    Release();  // a second set-up gives the first texture back
    if (vx::Transform* old = render.Get(); old && old != renderScene) vx::Destroy(old->Object());
    render = renderScene;
    // Twice the image's size for sharpness; the depth buffer keeps the model's own faces in order.
    vx::RenderTexture* tex =
        vx::RenderTexture::GetTemporary(static_cast<int>(size.x) * 2, static_cast<int>(size.y) * 2, 16);
    _texture = tex;
    _camera = camera;
    _image = image;
    camera->targetTexture = tex;
    camera->drawWhenShown = true;
    image->renderTexture = tex;
}

void RenderWeaponView::Release() {
    vx::RenderTexture* tex = _texture.Get();
    if (!tex) return;
    // The pool hands the texture to the next preview: nothing of ours may still point at it.
    if (vx::Camera* c = _camera.Get(); c && c->targetTexture.Get() == tex) c->targetTexture = nullptr;
    if (vx::RawImage* i = _image.Get(); i && i->renderTexture.Get() == tex) i->renderTexture = nullptr;
    vx::RenderTexture::ReleaseTemporary(tex);
    _texture = nullptr;
    _camera = nullptr;
    _image = nullptr;
}

void RenderWeaponView::OnDestroyed() {
    Release();
    if (vx::Transform* r = render.Get()) vx::Destroy(r->Object());
    render = nullptr;
}

VX_REGISTER_COMPONENT(RenderWeaponView, "RenderWeaponView");
