/*
 * Builds a small separate scene for each 3D preview and ties it to a raw image. GetInstance makes
 * the manager when there is none. Each set-up form gets its scene from CreateRender, which picks a
 * free slot, and ends by adding a RenderWeaponView to the image's object; that view gives the
 * camera its texture and later destroys the scene. The forms that take a model hang it in the
 * scene through Mount first and then adjust the camera.
 */
#include "ui/RenderTexManager.h"

#include <string>

#include "platform/assets/AssetStore.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/RawImage.h"
#include "ui/RenderWeaponView.h"

namespace {

constexpr const char* s_templatePath = "Prefabs/Render";

vx::Camera* CameraBelow(vx::Transform* render) {
    vx::Camera* c = render->Object()->GetComponentInChildren<vx::Camera>(true);
    if (!c) throw vx::ContentError("render scene " + render->Object()->Path() + " has no camera");
    return c;
}

}  // namespace

RenderTexManager* RenderTexManager::GetInstance() {
    if (RenderTexManager* m = _instance.Get()) return m;
    vx::SceneObject* o = vx::Engine::Get().CreateObject("RenderTexManager");
    o->GetTransform()->SetPosition({100.f, 100.f, 0.f});
    // The instance reference is not set here but by the component's own OnCreate.
    return o->AddComponent<RenderTexManager>();
}

void RenderTexManager::OnCreate() {
    _instance = this;
    vx::AssetStore::Get().LoadTemplate(s_templatePath);  // a missing template shows at once
}

void RenderTexManager::OnDestroyed() {
    // If another manager has become the instance meanwhile, its reference is left alone.
    if (_instance.Get() == this) _instance = nullptr;
}

vx::Transform* RenderTexManager::CreateRender() {
    // Looked up each time rather than kept: the asset cache may be dropped while the manager lives.
    const vx::SceneObject& tmpl = vx::AssetStore::Get().LoadTemplate(s_templatePath);
    vx::Transform* self = GetTransform();
    const int others = self->ChildCount();
    // The slot is the number of render scenes with the new one counted; should one in the middle have
    // gone, the lowest free slot is taken instead, so that two previews never share a place (each
    // camera would film the other's model too).
    int slot = others + 1;
    // With children render1 and render3 the slot starts as 3; render1 is taken and render2 is not,
    // so slot 2 is used, at local x 100. If all the numbers up to the child count are taken, the
    // next one stays chosen.
    for (int k = 1; k <= others; ++k) {
        const std::string name = "render" + std::to_string(k);
        bool taken = false;
        for (int i = 0; i < others && !taken; ++i) taken = self->GetChild(i)->Object()->Name() == name;
        if (!taken) {
            slot = k;
            break;
        }
    }
    vx::SceneObject* r = vx::Instantiate(tmpl, self);
    vx::Transform* t = r->GetTransform();
    t->SetLocalPosition(detlaVec * static_cast<float>(slot));
    t->SetLocalScale({1.f, 1.f, 1.f});
    // The name is the only record of the slot: a render scene renamed later would make its place
    // look free to the next call.
    r->SetName("render" + std::to_string(slot));
    return t;
}

vx::Transform* RenderTexManager::InitForView(vx::RawImage* image, float cameraSize) {
    // Checked before the scene is made, so that a missing image leaves no stray render scene under
    // the manager.
    if (!image) throw vx::ContentError("RenderTexManager.InitForView: no raw image");
    vx::Transform* r = CreateRender();
    image->Object()->AddComponent<RenderWeaponView>()->InitRenderWeapon(r, image, cameraSize);
    return r;
}

vx::Transform* RenderTexManager::Mount(vx::Transform* renderObj, vx::RawImage* image,
                                       const glm::vec3& localPos) {
    if (!image) throw vx::ContentError("RenderTexManager: no raw image");
    if (!renderObj) throw vx::ContentError("RenderTexManager: no object to show");
    vx::Transform* r = CreateRender();
    // The model joins the render scene's tree, and RenderWeaponView destroys that scene, so a
    // caller who wants to keep the model must take it out first. The position is set after the
    // parent because it is relative to it.
    renderObj->SetParent(r, false);
    renderObj->SetLocalPosition(localPos);
    return r;
}

// This form returns nothing; the render scene can still be reached as the model's parent.
void RenderTexManager::InitForView(vx::Transform* renderObj, vx::RawImage* image, const glm::vec3& localPos,
                                   float cameraSize) {
    vx::Transform* r = Mount(renderObj, image, localPos);
    vx::Camera* cam = CameraBelow(r);
    cam->orthographicSize = cameraSize;
    // The overload that takes a camera does not touch its orthographic size, so the value set
    // above holds.
    image->Object()->AddComponent<RenderWeaponView>()->InitRenderWeapon(r, image, cam);
}

vx::Transform* RenderTexManager::InitForViewForMainCamera(vx::Transform* renderObj, vx::RawImage* image,
                                                          const glm::vec3& localPos) {
    vx::Transform* r = Mount(renderObj, image, localPos);
    vx::Camera* cam = CameraBelow(r);
    cam->GetTransform()->SetLocalPosition({0.f, 8.45f, -20.f});
    cam->orthographicSize = 9.f;
    image->Object()->AddComponent<RenderWeaponView>()->InitRenderWeapon(r, image, cam);
    return r;
}

vx::Transform* RenderTexManager::InitForShowShop(vx::Transform* renderObj, vx::RawImage* image,
                                                 const glm::vec3& localPos, float cameraSize) {
    vx::Transform* r = Mount(renderObj, image, localPos);
    vx::Camera* cam = CameraBelow(r);
    // The camera stands on the positive z side here, opposite to the main camera form at z -20,
    // and the half turn about y makes it look back the other way.
    cam->GetTransform()->SetLocalPosition({0.f, 0.f, 10.f});
    cam->GetTransform()->SetLocalEulerAngles({0.f, 180.f, 0.f});
    cam->orthographicSize = cameraSize;
    image->Object()->AddComponent<RenderWeaponView>()->InitRenderWeapon(r, image, cam);
    return r;
}

VX_REGISTER_COMPONENT(RenderTexManager, "RenderTexManager");
