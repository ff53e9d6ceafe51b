/*
 * Advances an angle in degrees by game time and hands it to the renderer's material in radians.
 */
#include "track/RotateUV.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ShaderProperty.h"

namespace {

constexpr float s_degToRad = 0.017453292f;

}  // namespace

void RotateUV::OnFirstFrame() {
    if (!m_Renderer) m_Renderer = GetComponent<vx::MeshRenderer>();
}

void RotateUV::OnFrame() {
    // At the default 10 degrees per second a full turn takes 36 s.
    m_Angle += vx::Time::DeltaTime() * Speed;
    // Reset, not wrapped: the turn starts over from 0.
    if (m_Angle >= 360.f) m_Angle = 0.f;
    vx::MeshRenderer* r = m_Renderer.Get();
    // The angle has already advanced here, so it keeps running while there is no renderer.
    if (!r) return;
    if (vx::Material* m = r->GetMaterial()) m->SetFloat(vx::ShaderProperty::Angle, m_Angle * s_degToRad);
}

VX_REGISTER_COMPONENT(RotateUV, "RotateUV", [](vx::FieldList<RotateUV>& f) {
    f.Field("m_Renderer", &RotateUV::m_Renderer).Field("Speed", &RotateUV::Speed);
});
