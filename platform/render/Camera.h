#pragma once
#include <glm/glm.hpp>
#include <span>

#include "platform/core/ListedComponent.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderTexture.h"

namespace vx {

/// What a camera does to its target before drawing.
enum class CameraClearFlags { Color = 0, Depth = 1, Nothing = 2 };

/// A view of the scene: perspective (vertical field of view) or orthographic, looking along its object's
/// +Z with +Y up and +X to the right of the picture. Cameras draw in ascending `depth`, those with a
/// target texture before those on the screen; each draws the renderers whose layer is in its mask.
class Camera : public ListedComponent<Camera, ListRemoval::SwapLast> {
public:
    float fieldOfView = 60.f;  ///< vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.f;  ///< half the view's height, units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    int cullingMask = -1;  ///< bit i draws layer i
    CameraClearFlags clearFlags = CameraClearFlags::Color;
    /// Colour cleared to; its alpha counts only in a target texture (the screen is opaque).
    glm::vec4 backgroundColor{0.55f, 0.75f, 0.95f, 1.f};
    float depth = 0.f;  ///< drawing order among cameras
    /// Draws into this texture instead of the screen when set.
    Ref<RenderTexture> targetTexture;
    /// With a target texture: draws only in frames in which a visible raw image shows that texture (3D
    /// previews in scroll views cost nothing while scrolled away or masked out).
    bool drawWhenShown = false;

    /// Size of what the camera draws into, pixels.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }
    /// World to view space (view space looks down -Z).
    glm::mat4 ViewMatrix() const;
    /// View to clip space for the camera's own aspect.
    glm::mat4 ProjectionMatrix() const;
    /// A world point in target pixels from the top left; z is the distance in front of the camera.
    glm::vec3 WorldToScreenPoint(const glm::vec3& p) const;
    /// The ray through target pixel (x, y) from the top left: origin on the near plane, unit direction.
    void ScreenPointToRay(float x, float y, glm::vec3& origin, glm::vec3& direction) const;
    /// True when renderers on `layer` are drawn.
    bool SeesLayer(int layer) const { return (cullingMask >> (layer & 31)) & 1; }

    /// The first active camera tagged "MainCamera", or null.
    static Camera* Main();
    /// Every active and enabled camera.
    static std::span<Camera* const> All();

private:
    // The last matrices made and what they were made from: name tags ask for screen points several
    // times a frame while neither the camera nor its fields change.
    mutable glm::mat4 _view{1.f};
    mutable unsigned _viewVersion = 0;
    mutable bool _viewKnown = false;
    mutable glm::mat4 _projection{1.f};
    mutable glm::vec4 _projectionKey{0.f};  // field of view or size, aspect, near, far
    mutable bool _projectionOrthographic = false;
    mutable bool _projectionKnown = false;
};

}  // namespace vx
