#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vx {
class RawImage;
class SceneObject;
class Transform;
}  // namespace vx

/// Makes and spaces the small render scenes of the 3D previews: each is a copy of "Prefabs/Render" (a
/// camera below its root and a mount "Point"), a child of the manager, drawn by its camera into a texture
/// that a raw image shows. Lives on its own scene object "RenderTexManager" at (100, 100, 0).
class RenderTexManager : public vx::Component {
public:
    /// The single manager, or none.
    static inline vx::Ref<RenderTexManager> _instance;
    /// Spacing between render scenes, units: the n-th live one sits at n times this under the manager.
    glm::vec3 detlaVec{50.f, 0.f, 0.f};
    /// Layer number seen by the preview cameras ("Render"); preview models go on it.
    static constexpr int RenderLayer = 10;

    /// The manager; on first use makes an empty object "RenderTexManager" at world (100, 100, 0) with it.
    static RenderTexManager* GetInstance();

    /// A new render scene under the manager, named "render" and its number among the manager's
    /// children (the new one counted), at that number times `detlaVec`, scale 1. Caller-owned: a
    /// RenderWeaponView destroys it with its raw image.
    vx::Transform* CreateRender();
    /// The game's form: a render scene shown in `image` with the camera's orthographic size `cameraSize`.
    /// Returns the render scene; mount the model under its "Point". ContentError without a camera.
    vx::Transform* InitForView(vx::RawImage* image, float cameraSize);
    /// Parents `renderObj` under a new render scene at `localPos`, shows it in `image` at `cameraSize`;
    /// the camera keeps its place.
    void InitForView(vx::Transform* renderObj, vx::RawImage* image, const glm::vec3& localPos,
                     float cameraSize);
    /// As above with the camera at local (0, 8.45, -20) and orthographic size 9; returns the render scene.
    vx::Transform* InitForViewForMainCamera(vx::Transform* renderObj, vx::RawImage* image,
                                            const glm::vec3& localPos);
    /// As above with the camera at local (0, 0, 10) turned (0, 180, 0), orthographic size `cameraSize`;
    /// returns the render scene.
    vx::Transform* InitForShowShop(vx::Transform* renderObj, vx::RawImage* image, const glm::vec3& localPos,
                                   float cameraSize);

    /// Sets the instance and loads the render template.
    void OnCreate() override;
    /// Clears the instance when it is this one.
    void OnDestroyed() override;

private:
    /// A new render scene with `renderObj` under it at `localPos`, wired to `image`.
    vx::Transform* Mount(vx::Transform* renderObj, vx::RawImage* image, const glm::vec3& localPos);
    const vx::SceneObject* _renderTemplate = nullptr;  // "Prefabs/Render", in the asset cache
};
