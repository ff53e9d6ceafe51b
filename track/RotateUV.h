#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vx {
class MeshRenderer;
}

/// Turns a renderer's texture: each frame the angle grows by `Speed` degrees per second of game time and
/// goes into the shader property "_Angle" (radians) of the renderer's own material instance, so objects
/// sharing a material turn independently.
class RotateUV : public vx::Component {
public:
    /// Editor field: the renderer to turn; none: the one on this object.
    vx::Ref<vx::MeshRenderer> m_Renderer;
    /// Editor field: degrees per second.
    float Speed = 10.f;
    /// Current angle in degrees, in [0, 360); back to exactly 0 once it reaches 360.
    float m_Angle = 0.f;

    void OnFirstFrame() override;
    void OnFrame() override;
};
