#pragma once
#include <glm/glm.hpp>
#include <span>

#include "platform/core/ListedComponent.h"

namespace vx {

/// A dark soft disc on the ground under its object (racers, props): found each frame as the highest top
/// face of a shadow-receiving mesh renderer under the object's position, fading out with the height.
class BlobShadow : public ListedComponent<BlobShadow, ListRemoval::KeepOrder> {
public:
    float radius = 0.45f;   ///< disc radius on the ground, units
    float opacity = 0.45f;  ///< darkness right under the object
    float maxHeight = 6.f;  ///< above this height over the ground the shadow is gone
    glm::vec3 offset{0.f};  ///< from the object's position to the point the shadow hangs from

    /// Result of the last ground search: whether a disc is drawn, where, and how dark.
    bool Visible() const { return _visible; }
    glm::vec3 GroundPoint() const { return _ground; }
    float Alpha() const { return _alpha; }

    /// Finds the ground under every active shadow; the renderer calls it before drawing a frame (runs
    /// that draw nothing pay nothing).
    static void UpdateAll();
    /// Every active and enabled shadow.
    static std::span<BlobShadow* const> All();

    /// Leaves the list and hides the disc.
    void OnDisable() override;

private:
    void FindGround();
    bool _visible = false;
    glm::vec3 _ground{0.f};
    float _alpha = 0.f;
};

}  // namespace vx
