#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vx {
class Camera;
class RawImage;
class RenderTexture;
class Transform;
}  // namespace vx

/// Ties a 3D preview to its raw image: added to the raw image's object, it owns the render scene and the
/// render texture (twice the image's size, 16-bit depth, from the pool of temporaries) its camera draws
/// into. When the raw image's object goes, the render scene is destroyed and the texture goes back to the
/// pool. The camera draws only in frames in which the image is visible on screen.
class RenderWeaponView : public vx::Component {
public:
    /// The render scene this view owns (destroyed with the view).
    vx::Ref<vx::Transform> render;

    /// Shows `render` in `image` through the first camera below it, orthographic size set to `cameraSize`.
    /// ContentError when there is no camera below `render`.
    void InitRenderWeapon(vx::Transform* render, vx::RawImage* image, float cameraSize);
    /// Shows `render` in `image` through `camera`, its size unchanged.
    void InitRenderWeapon(vx::Transform* render, vx::RawImage* image, vx::Camera* camera);
    /// Shows `render` in `image` through the first camera below it, its size unchanged (the skins
    /// screen's large preview). ContentError when there is no camera below `render`.
    void InitRenderWeapon(vx::Transform* render, vx::RawImage* image);

    /// The camera drawing the preview, or none.
    vx::Camera* RenderCamera() const { return _camera.Get(); }
    /// The texture the camera draws into, or none (before set-up, after the view is gone).
    vx::RenderTexture* Texture() const { return _texture.Get(); }

    /// Destroys the render scene and returns the texture to the pool.
    void OnDestroyed() override;

private:
    /// Takes the texture for `image`, makes it the camera's target and shows it in the image.
    void Bind(vx::Transform* render, vx::RawImage* image, vx::Camera* camera);
    /// Gives the texture back and forgets camera and image.
    void Release();
    vx::Ref<vx::Camera> _camera;
    vx::Ref<vx::RenderTexture> _texture;
    vx::Ref<vx::RawImage> _image;
};
