#pragma once
#include "platform/core/Ref.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

namespace vx {

/// Draws the MeshFilter mesh of its object with its material.
class MeshRenderer : public Renderer {
public:
    RendererKind Kind() const override { return RendererKind::Mesh; }
    bool WorldBounds(glm::vec3& min, glm::vec3& max) const override;
    /// The mesh drawn (the object's MeshFilter draw mesh), or null.
    const Mesh* DrawnMesh() const;
    /// Local-to-world matrix of the drawn mesh (the object's, with the filter's stretch).
    glm::mat4 DrawMatrix() const;

    void OnEnable() override;

private:
    mutable Ref<MeshFilter> _filter;
    mutable const Mesh* _boundsMesh = nullptr;
    mutable unsigned _boundsVersion = ~0u;
    mutable glm::vec3 _boundsScale{0.f};
    mutable glm::vec3 _min{0.f}, _max{0.f};
};

}  // namespace vx
